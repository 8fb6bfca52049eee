;; SPDX-License-Identifier: MIT
;;; Emacs's own ispell and flyspell against "sver -a", set up by exactly
;;; the lines of emacs-setup.el (the README's): the words ispell-buffer
;;; stops at in a buffer, the words flyspell marks in it, the suggestions
;;; ispell-word would offer, and a word accepted for the session. Run by
;;; tools/peers/emacs.sh, with the program to test first on the PATH.
(require 'ispell)
(require 'flyspell)
(load (expand-file-name "emacs-setup.el" (file-name-directory load-file-name)) nil t)
(defconst sver-test-text "Привет, мир! Превет и слво, кто-то ёлка. Hello.\n")
;; ispell-buffer asks at each word it stops at; the answer here is always
;; "leave it" (space), and the word is noted.
(defvar sver-test-stops nil)
(advice-add 'ispell-command-loop :override
            (lambda (_miss _guess word _start _end) (push word sver-test-stops) nil))
(with-temp-buffer
  (insert sver-test-text)
  (text-mode)
  (ispell-buffer)
  (princ (format "ispell-buffer: %s\n" (mapconcat #'identity (reverse sver-test-stops) " "))))
(with-temp-buffer
  (insert sver-test-text)
  (text-mode)
  (flyspell-mode 1)
  (flyspell-buffer)
  (dolist (o (sort (overlays-in (point-min) (point-max))
                   (lambda (a b) (< (overlay-start a) (overlay-start b)))))
    (when (flyspell-overlay-p o)
      (princ (format "flyspell: %s %d\n"
                     (buffer-substring-no-properties (overlay-start o) (overlay-end o))
                     (overlay-start o)))))
  (ispell-send-string "%\n")
  (ispell-send-string "^превет\n")
  (setq ispell-filter nil)
  (while (progn (ispell-accept-output) (not (string= "" (car ispell-filter)))))
  (princ (format "ispell-word: %S\n" (ispell-parse-output (car (cdr ispell-filter)))))
  (ispell-send-string "@слво\n")
  (ispell-send-string "^слво\n")
  (setq ispell-filter nil)
  (while (progn (ispell-accept-output) (not (string= "" (car ispell-filter)))))
  (princ (format "after @: %S\n" (ispell-parse-output (car (cdr ispell-filter))))))
