;;; Emacs's own ispell and flyspell against "sver -a": the words flyspell
;;; marks in a buffer, the suggestions ispell-word would offer, and a word
;;; accepted for the session. Run by tools/peers/emacs.sh.
(require 'ispell)
(require 'flyspell)
(setq ispell-program-name (getenv "SVER"))
(setq ispell-local-dictionary-alist
      '(("russian" "[[:alpha:]]" "[^[:alpha:]]" "" nil ("-d" "russian") nil utf-8)))
(setq ispell-dictionary "russian")
(with-temp-buffer
  (insert "Привет, мир! Превет и слво, кто-то ёлка.\n")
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
