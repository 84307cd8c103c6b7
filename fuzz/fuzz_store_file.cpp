// The save-store loader on a database file's bytes: the file stands as the
// data folder's database, and the game loads, checks, saves and loads again.
#include <fstream>

#include "fuzz_support.hpp"
#include "store_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = fuzz::harness();
    fuzz::emptyDataFolder(h.dataDir());
    {
        std::ofstream out(rt::store::databasePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rt::store::setDataDir(h.dataDir());
    fuzz::loadSaveLoad();
    return 0;
}
