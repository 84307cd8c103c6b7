// The settings reader on a file's bytes: every setting the game asks for
// reads as the file's value or the built-in default, and nothing else
// happens.
#include <cstdio>
#include <fstream>

#include "fuzz_support.hpp"
#include "runtime/device/device.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = fuzz::harness();
    const std::string path = h.dataDir() + "/settings.ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rt::device::setSettingsFile(path);
    for (const std::string& key : rt::device::defaultSettingKeys())
        if (rt::device::setting(key).empty()) __builtin_trap();  // a default lost
    rt::device::setting("advertising_key", "none");
    rt::device::setting("", "none");
    return 0;
}
