/*
 * Answers what is fixed for a family before any sound is made: its name, length range, peak and
 * whether it loops. It all sits in one constant table whose row number is the enumerator's value,
 * so info() is a plain index, and familyName() and isLoop() read through it. familyNamed() goes
 * the other way and searches the rows by name. Nothing here changes at run time.
 */
#include "runtime/sound/synth/family_info.hpp"

#include <array>

namespace rt::synth {

namespace {

// Indexed by the family.
constexpr std::array<Info, static_cast<size_t>(Family::Generic) + 1> kInfo = {{
    {Family::RifleShot, "rifle shot", 0.9, 1.3, 0.95, false},
    {Family::PistolShot, "pistol shot", 0.5, 0.75, 0.95, false},
    {Family::AssaultShot, "assault rifle shot", 0.35, 0.5, 0.95, false},
    {Family::SuppressedShot, "suppressed shot", 0.35, 0.55, 0.7, false},
    {Family::BodyImpact, "body impact", 0.22, 0.35, 0.7, false},
    {Family::GlassImpact, "glass impact", 0.6, 0.9, 0.7, false},
    {Family::MetalImpact, "metal impact", 0.5, 0.9, 0.7, false},
    {Family::GroundImpact, "ground impact", 0.3, 0.45, 0.7, false},
    {Family::UiClick, "ui click", 0.06, 0.1, 0.5, false},
    {Family::UiForward, "ui forward", 0.16, 0.22, 0.5, false},
    {Family::UiBack, "ui back", 0.16, 0.22, 0.5, false},
    {Family::UiPrevious, "ui previous", 0.08, 0.12, 0.5, false},
    {Family::UiBuy, "ui buy", 0.35, 0.5, 0.5, false},
    {Family::UiMessage, "ui message", 0.45, 0.6, 0.5, false},
    {Family::UiSuccess, "ui success", 0.7, 1.0, 0.5, false},
    {Family::UiFail, "ui fail", 0.7, 0.9, 0.5, false},
    {Family::AmbStreet, "ambience street", 6, 8, 0.35, true},
    {Family::AmbPark, "ambience park", 6, 8, 0.35, true},
    {Family::AmbWind, "ambience wind", 6, 8, 0.35, true},
    {Family::AmbRain, "ambience rain", 6, 8, 0.35, true},
    {Family::AmbCrowd, "ambience crowd", 6, 8, 0.35, true},
    {Family::AmbIndoor, "ambience indoor", 6, 8, 0.35, true},
    {Family::AmbTrain, "ambience train", 6, 8, 0.35, true},
    {Family::AmbWar, "ambience war", 6, 8, 0.35, true},
    {Family::MenuMusic, "menu music", 0, 0, 0.5, true},
    {Family::TrackMusic, "music track", 0, 0, 0.5, true},
    {Family::Drone, "drone", 4, 6, 0.4, true},
    {Family::Explosion, "explosion", 2.0, 2.8, 0.95, false},
    {Family::Voice, "voice", 0.6, 1.1, 0.6, false},
    {Family::Scream, "scream", 0.8, 1.3, 0.6, false},
    {Family::Breath, "breath", 0.7, 1.1, 0.5, false},
    {Family::Animal, "animal", 0.35, 0.7, 0.5, false},
    {Family::Reload, "reload", 0.6, 0.9, 0.6, false},
    {Family::Bolt, "bolt", 0.3, 0.5, 0.6, false},
    {Family::Horn, "horn", 0.45, 0.8, 0.5, false},
    {Family::Generic, "generic", 0.2, 0.35, 0.5, false},
}};

// Checks the row order at compile time. A row left out shifts the later ones or leaves an empty
// last row whose family is 0, and either stops the build. Generic must stay the last enumerator,
// because the table's size is taken from it.
static_assert([] {
    for (size_t i = 0; i < kInfo.size(); ++i)
        if (static_cast<size_t>(kInfo[i].family) != i) return false;
    return true;
}(), "kInfo must list the families in their order");

}  // namespace

// There is no range check, so f must be one of the listed families. The reference stays valid for
// the whole run.
const Info& info(Family f) { return kInfo[static_cast<size_t>(f)]; }

// Exact, case-sensitive match by a scan from the top; an unknown name gives nullopt, not Generic.
std::optional<Family> familyNamed(std::string_view name) {
    for (const Info& i : kInfo)
        if (name == i.name) return i.family;
    return std::nullopt;
}

const char* familyName(Family f) { return info(f).name; }

bool isLoop(Family f) { return info(f).loop; }

}  // namespace rt::synth
