// SPDX-License-Identifier: MIT
// The files of a report (see rp_walk.h), through std::filesystem without
// following directory links.
#include "report/rp_walk.h"

#include <algorithm>
#include <filesystem>

#include "markup/mk.h"

namespace sver {

namespace fs = std::filesystem;

namespace {

// Only the last path component is compared, so these names are skipped at any depth below the
// walked directory.
bool rp_walk_left_out(const fs::path& dir) {
    const std::string n = dir.filename().string();
    return n == ".git" || n == ".hg" || n == ".svn" || n == "node_modules";
}

// True when `p` lies inside `root` (both canonical).
bool rp_walk_inside(const fs::path& p, const fs::path& root) {
    // Comparing whole components keeps /d/ab out of root /d/a, which a plain string prefix test
    // would let in.
    auto r = root.begin(), q = p.begin();
    for (; r != root.end(); ++r, ++q)
        if (q == p.end() || *q != *r) return false;
    return true;
}

void rp_walk_dir(const fs::path& dir, std::vector<std::string>& files) {
    std::error_code ec;
    const fs::path root = fs::canonical(dir, ec);
    if (ec) return;
    std::vector<std::string> found;
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    // An iteration error ends the loop, yet the files found so far are still sorted and added
    // below.
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::directory_entry& e = *it;
        // Kept apart from ec, so a failed check on one entry does not end the walk.
        std::error_code ec2;
        // Links must be tested first, because is_directory and is_regular_file look through them
        // to the target.
        if (e.is_symlink(ec2)) {
            const fs::path to = fs::canonical(e.path(), ec2);
            if (!ec2 && fs::is_regular_file(to, ec2) && rp_walk_inside(to, root) &&
                rp_walk_takes(e.path().filename().string()))
                found.push_back(e.path().string());
            continue;
        }
        if (e.is_directory(ec2)) {
            // Takes effect at the next increment, which then steps over the directory's contents.
            if (rp_walk_left_out(e.path())) it.disable_recursion_pending();
            continue;
        }
        if (e.is_regular_file(ec2) && rp_walk_takes(e.path().filename().string()))
            found.push_back(e.path().string());
    }
    // Sorts this directory's files alone, so the order of the operands survives.
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

}  // namespace

bool rp_walk_takes(const std::string& name) {
    if (mk_by_extension(name) != MK_PLAIN) return true;
    return mk_extension(name) == "txt";
}

std::vector<std::string> rp_walk(const std::vector<std::string>& operands) {
    std::vector<std::string> files;
    for (const std::string& o : operands) {
        std::error_code ec;
        // An operand that is itself named .git is still walked, as only entries beneath it are
        // filtered.
        if (o != "-" && fs::is_directory(o, ec))
            rp_walk_dir(o, files);
        else
            files.push_back(o);
    }
    return files;
}

}  // namespace sver
