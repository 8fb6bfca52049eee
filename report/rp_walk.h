// SPDX-License-Identifier: MIT
// The files of a report: the operands of the command line, each directory
// among them replaced by the documents under it. Reads directories only;
// never opens a file.
#pragma once

#include <string>
#include <vector>

namespace sver {

// True when a file of this name is a document a directory walk takes: an
// extension that mk_by_extension gives a mode for, or ".txt".
bool rp_walk_takes(const std::string& name);

// The files of `operands` in order: a directory gives every file under it
// that rp_walk_takes, sorted by path (byte order), so that a report is the
// same on every machine; the directories .git, .hg, .svn and node_modules
// are left out; a symbolic link is followed only when it leads to a file
// inside the directory walked (never to a directory, so no loop and no
// escape from the tree). Any other operand is kept as given, to be read
// (or told as unreadable) in its turn. Example: "docs" holding a.md,
// b/c.html, b/d.png, .git/x.md gives "docs/a.md", "docs/b/c.html".
std::vector<std::string> rp_walk(const std::vector<std::string>& operands);

}  // namespace sver
