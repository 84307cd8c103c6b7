// Writes the index of an art folder (which file defines which symbol and
// template), which lets the window load the art behind the game:
//   art_index ART_FOLDER INDEX_FILE
#include <cstdio>
#include <exception>

#include "runtime/art/library.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: art_index ART_FOLDER INDEX_FILE\n");
        return 2;
    }
    try {
        rt::art::writeIndex(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "art_index: %s\n", e.what());
        return 1;
    }
    return 0;
}
