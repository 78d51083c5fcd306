// SPDX-License-Identifier: EUPL-1.2
// quadrix-midiwriter FILE: writes the about box's background tune as a standard MIDI
// file (data/Vevoderizuda.mid in the source tree).

#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/ScritturaMidi.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: quadrix-midiwriter FILE.mid\n";
        return 2;
    }
    try {
        const auto byte = quadrix::midi::ScriviBrano(quadrix::midi::BranoQuadrix());
        std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(byte.data()),
                   static_cast<std::streamsize>(byte.size()));
        file.close();
        if (!file) {
            std::cerr << "quadrix-midiwriter: impossibile scrivere " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "quadrix-midiwriter: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
