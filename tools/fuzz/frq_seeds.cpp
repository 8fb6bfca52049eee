// SPDX-License-Identifier: MIT
// Writes seed inputs of the frequency-table fuzz target: sound tables made
// by the writer (none, a few forms, several full blocks).
//   frq_seeds DIR
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "tools/lib/frq_writer.h"

using namespace sver;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: frq_seeds DIR\n");
        return 2;
    }
    std::vector<FrqForm> few = {{cp866_from_utf8("дом"), 55},
                                {cp866_from_utf8("дома"), 50},
                                {cp866_from_utf8("и"), 76},
                                {cp866_from_utf8("по-новому"), 30}};
    // Ten syllables in pairs give 100 distinct forms, already in ascending CP866 order because the
    // syllables are. The values run from 1 to 90 and start again at 1 with the 91st form, so the
    // last one gets 10.
    std::vector<FrqForm> many;
    const char* syll[] = {"ба", "ве", "го", "ду", "жи", "за", "ко", "ли", "ма", "не"};
    int z = 0;
    for (const char* a : syll)
        for (const char* b : syll)
            many.push_back({cp866_from_utf8(a) + cp866_from_utf8(b), 1 + z++ % 90});
    // The position in this list names the file: seed0 is the table without forms.
    const std::vector<std::vector<FrqForm>> sets = {{}, few, many};
    for (std::size_t k = 0; k < sets.size(); ++k) {
        std::string image;
        // A non-empty result is the writer's complaint. It ends the run before this seed is
        // written, while the earlier ones stay.
        if (auto f = frq_encode(sets[k], image, nullptr); !f.empty()) {
            std::fprintf(stderr, "frq_seeds: %s\n", f.c_str());
            return 1;
        }
        std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(k), std::ios::binary)
            << image;
    }
    return 0;
}
