;; SPDX-License-Identifier: MIT
;; Emacs's ispell and flyspell with sver: Cyrillic counts as letters and the
;; text goes to sver in UTF-8 (the built-in "russian" entry of Emacs means
;; KOI8-R, and its default entry counts only A-Z as letters). "sver" is the
;; program on the PATH; give its full path where it is not.
(setq ispell-program-name "sver")
(setq ispell-local-dictionary-alist
      '(("russian" "[[:alpha:]]" "[^[:alpha:]]" "" nil ("-d" "russian") nil utf-8)))
(setq ispell-dictionary "russian")
