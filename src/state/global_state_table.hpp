// The table of global_state_fields.inc at run time: one row per field of
// globalVar, with a reference to the field itself. The load, the saves, NEW
// GAME, the validation and the lookup by name are written from it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "state/global_state.hpp"

namespace state {

// Where a field is saved (see global_state_fields.inc).
enum class Form { none, one, two, one_two, two_one };
// What NEW GAME does with it.
enum class NewGame { keep, reset, total };

// The valid stored values of a field.
struct Check {
    enum Kind { Any, Range, Bits, Language } kind = Any;
    double lo = 0, hi = 0;  // Range, inclusive
    size_t length = 0;      // Bits: exactly this many 0/1 entries
};

using FieldValue = std::variant<bool, int, int64_t, double, std::string, std::vector<int>>;
using FieldRef = std::variant<bool*, int*, int64_t*, double*, std::string*, std::vector<int>*>;

struct Field {
    const char* name;
    FieldRef ref;
    FieldValue newGame;
    Form form;
    NewGame onNewGame;
    Check check;

    bool writtenTo1() const { return form == Form::one || form == Form::one_two || form == Form::two_one; }
    bool readFrom1() const { return form == Form::one || form == Form::one_two; }
    bool inStore2() const { return form == Form::two || form == Form::one_two || form == Form::two_one; }

    FieldValue get() const;
    void set(const FieldValue& v) const;  // the value must have the field's type
    void setNewGame() const { set(newGame); }
};

const std::vector<Field>& fields();
const Field* findField(const std::string& name);  // nullptr when there is none

// The store names.
inline const char* const kStore1 = "Orrinvale";
inline const char* const kStore2 = "Orrinvale_2";

}  // namespace state
