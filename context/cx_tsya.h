// SPDX-License-Identifier: MIT
// -тся and -ться in context: a verb form ending in -тся (he does) or -ться
// (to do) whose twin the dictionaries also know is judged by the words
// next to it, and the twin offered when they ask for it. Two rules only,
// both narrow, because a finding on a correct word costs more than a
// missed one:
// - after a word that takes an infinitive (хочет, может, надо, нужно,
//   нельзя, начал, стал, буду, будет, пора, можно, придётся and their
//   forms, CX_TSYA_TAKERS), -ться: "хочет учится" gives учиться;
// - right after a subject pronoun of the third person (он, она, оно, они,
//   and который in the nominative), -тся: "он учиться" gives учится,
//   "который находиться" находится; not when the next word is one that
//   takes the infinitive or a negation ("он учиться не хочет").
// Only blanks may stand between the words (punctuation breaks the
// context), and a "не" between them is passed over ("может не учится").
// Nouns in the nominative are not recognised as subjects: without a
// morphology of the phrase that rule would fire too often. Owns nothing.
#pragma once

#include <string>
#include <vector>

#include "context/cx_scan.h"

namespace sver {

// Appends the -тся/-ться findings of s to `out` (CX_TSYA), with the twin.
void cx_tsya(const CxScan& s, std::vector<CxFinding>& out);

// The twin of `lower` (CP866, lower case): учится gives учиться and back;
// "" for a word that ends in neither.
std::string cx_tsya_twin(const std::string& lower);

}  // namespace sver
