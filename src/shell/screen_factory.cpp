/*
 * Holds the screen makers in a function-local static, so even a registration during static
 * initialisation finds the table built.
 */
#include "shell/screen_factory.hpp"

namespace screens {

MakerTable<rt::Clip>& table() {
    static MakerTable<rt::Clip> t;
    return t;
}

}  // namespace screens
