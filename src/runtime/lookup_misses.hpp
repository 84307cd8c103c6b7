// Lookups of authored names that found nothing: a symbol, a child path asked
// with at(), a frame label, a sound with neither a file nor a placeholder
// family of its own. Recorded only while on (the art-contract check turns it
// on for whole runs of the game); the lookups behave the same either way.
// find() is not recorded: it asks for something that may be absent.
#pragma once

#include <string>
#include <vector>

namespace rt {

struct LookupMiss {
    std::string kind;   // "symbol", "child", "label", "sound"
    std::string name;   // what was asked for
    std::string where;  // the class of the node or clip asked, when there is one
};
void recordLookupMisses(bool on);
bool recordingLookupMisses();
void noteLookupMiss(const char* kind, const std::string& name, const std::string& where = "");
// Each distinct miss once, in the order first seen.
const std::vector<LookupMiss>& lookupMisses();
void clearLookupMisses();

// The symbol names bound to C++ classes (bindClass), in name order.
std::vector<std::string> boundClasses();

}  // namespace rt
