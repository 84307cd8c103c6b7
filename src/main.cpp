#include <cstdio>

#include "runtime/rt.hpp"

int main() {
    rt::Runtime runtime;
    std::puts("orrinvale: runtime ready");
    return 0;
}
