/*
 * Turns a sound name into a synthetic sound that depends on nothing but that name. The name is
 * split into lower-case words, word rules pick a family, and a hash of the name seeds the random
 * draws. plan() fixes family, seed and length; make() allocates a silent buffer, sends it to the
 * renderer of that family, which mixes tones and noise into it through Out, and then scales the
 * result to the family's peak. wavBytes() packs the samples as a WAV image. The order and number
 * of random draws are part of the result, so adding, removing or moving one changes what the same
 * name sounds like.
 */
#include "runtime/sound/synth.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <tuple>

namespace rt::synth {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kDt = 1.0 / kRate;

// ---------------------------------------------------------------------------
// Words and family rules

// A key matches a word exactly or, ending in '*', as a prefix; trailing
// digits of the word are ignored ("hit3" is "hit", "supp308" is "supp").
bool matches(std::string_view word, std::string_view key) {
    // The stem is the word up to its last non-digit: in "supp308" that is index 3, so the stem is
    // "supp". A word made of digits alone gets an empty stem.
    const size_t last = word.find_last_not_of("0123456789");
    const std::string_view stem = last == std::string_view::npos ? std::string_view{} : word.substr(0, last + 1);
    // Only the stem is tested against a prefix key, and an empty stem is refused first, so a bare
    // number such as "03" cannot match even the key "*".
    if (!key.empty() && key.back() == '*') {
        key.remove_suffix(1);
        return !stem.empty() && stem.starts_with(key);
    }
    // The whole word is compared as well because stripping digits would lose keys that end in one:
    // "m4" has the stem "m", and only the full word equals the key "m4".
    return word == key || stem == key;
}

using Keys = std::initializer_list<std::string_view>;

// The order of words and of keys makes no difference here. Priority comes solely from the order in
// which classify() tries the rules.
bool any(const std::vector<std::string>& ws, Keys keys) {
    for (const auto& w : ws)
        for (auto k : keys)
            if (matches(w, k)) return true;
    return false;
}

// Keys is only a view of an array that the compiler builds from the braces. The tables below are
// initialised in place at namespace scope, which keeps those arrays alive with them; a Rule filled
// from a local list would be left pointing at dead storage.
struct Rule {
    Family family;
    Keys keys;
};

const Keys kAmbienceKeys = {"ambience*", "ambient*", "amb", "atmos*"};
const Keys kMusicKeys = {"music*", "track*", "theme", "song", "tune", "bgm", "cutscene*"};
// Looked at only once a music word has been found: "main_theme" becomes menu music, while "main"
// alone does not lead to music at all.
const Keys kMenuKeys = {"menu", "title", "main", "lobby"};
const Keys kDistantKeys = {"distant", "far", "echo*"};
const Keys kNightKeys = {"night*", "cricket*", "evening"};
const Keys kCrowKeys = {"crow", "crows", "raven*", "caw"};
// Each of these words is also listed in the AmbRain rule. There it selects the family, here it
// makes rain() render waves instead of rainfall, so a new water word has to go in both places.
const Keys kWaterKeys = {"pier", "sea", "creek", "river", "water*", "harbo*", "lake", "beach", "ocean", "wave*", "dock*"};
// Repeats words of the AmbTrain rule: the rule selects the family, and train() uses this list to
// swap rail knocks for a turbine whine.
const Keys kJetKeys = {"runway", "airport", "plane", "jet*", "airfield"};
const Keys kDripKeys = {"parkade", "garage", "basement", "cave", "tunnel", "sewer*"};

// Checked in order; the first rule with a matching word decides.
const std::array<Rule, 8> kAmbienceRules = {{
    {Family::AmbCrowd, {"crowd*", "bank", "market*", "mall", "people", "party", "club", "stadium", "cafe", "bar",
                        "restaurant", "casino"}},
    {Family::AmbWar, {"war", "battle*", "combat", "warzone", "front"}},
    {Family::AmbTrain, {"train*", "subway", "metro", "tube", "runway", "airport", "plane", "jet*", "engine*",
                        "station", "airfield"}},
    {Family::AmbWind, {"wind*", "desert", "snow*", "mountain*", "arctic", "blizzard"}},
    {Family::AmbRain, {"rain*", "storm*", "pier", "sea", "creek", "river", "water*", "harbo*", "lake", "beach",
                       "ocean", "wave*", "dock*"}},
    {Family::AmbIndoor, {"room*", "indoor*", "parkade", "garage", "office", "hall*", "house", "warehouse",
                         "basement", "interior", "lobby", "apartment", "inside", "tunnel", "cave"}},
    {Family::AmbStreet, {"street*", "city", "traffic", "crime", "town", "road", "highway", "urban", "downtown",
                         "alley"}},
    {Family::AmbPark, {"field*", "park", "crow", "crows", "bird*", "night*", "forest", "farm", "garden", "meadow",
                       "country*", "woods", "jungle"}},
}};

// Specific rules stand before general ones, as the first match wins. "m4_shot" matches both the
// assault and the rifle rule and is an assault shot because that rule comes first; likewise
// "gun_reload" is a reload and "glass_hit" is glass. Moving a rule can silently change the family
// of existing names.
const std::array<Rule, 25> kRules = {{
    {Family::Drone, {"slow*", "drone", "hum", "tension", "heartbeat", "bullettime"}},
    {Family::UiSuccess, {"win", "won", "good", "success*", "upgrade*", "complete*", "levelup", "achievement*",
                         "trophy", "bonus", "reward*", "great", "perfect"}},
    {Family::UiFail, {"fail*", "bad", "lose", "lost", "wrong", "error", "denied", "gameover"}},
    {Family::UiBuy, {"purchase*", "buy", "coin*", "cash", "money", "pay", "shop", "sell"}},
    {Family::UiMessage, {"message*", "msg", "alert", "notif*", "notice", "popup", "warn*"}},
    {Family::UiBack, {"back", "close", "cancel", "exit", "return"}},
    {Family::UiPrevious, {"previous", "prev", "undo", "rewind"}},
    {Family::UiForward, {"forward", "next", "open", "levelselect", "select*", "confirm", "ok", "accept"}},
    {Family::UiClick, {"click*", "tap", "press", "button", "toggle", "ui", "menu", "switch"}},
    {Family::Explosion, {"boom", "explo*", "blast", "bomb*", "grenade", "detonat*", "kaboom", "mine"}},
    {Family::Reload, {"reload*", "magazine", "mag"}},
    {Family::Bolt, {"bolt", "cock*", "chamber*", "draw", "holster", "scope*", "zoom*", "slide", "rack", "safety",
                    "equip"}},
    {Family::SuppressedShot, {"supp*", "silenc*", "suppress*"}},
    {Family::AssaultShot, {"m4", "m16", "ak*", "assault", "auto*", "smg", "burst", "machine*"}},
    {Family::PistolShot, {"pistol*", "handgun", "revolver", "sidearm"}},
    {Family::RifleShot, {"gun*", "rifle*", "sniper", "shot*", "fire", "bang", "shoot*"}},
    {Family::Scream, {"scream*", "cry", "shriek", "hostage*", "pain", "death", "die", "dying", "panic", "help",
                      "hurt"}},
    {Family::Breath, {"breath*", "sigh", "inhale", "exhale", "gasp"}},
    {Family::Voice, {"vo", "voice*", "talk*", "speech", "shout", "yell", "radio", "grunt", "taunt", "say", "vox"}},
    {Family::GlassImpact, {"glass*", "window*", "shatter*", "bottle"}},
    {Family::MetalImpact, {"metal*", "can", "steel", "iron", "spark*", "ricochet", "clang", "ping"}},
    {Family::BodyImpact, {"hit", "body", "flesh", "blood", "splat", "punch", "kick", "stab"}},
    {Family::GroundImpact, {"impact*", "earth", "ground", "dirt", "concrete", "dust", "wood", "fall*", "land*",
                            "thud", "drop", "debris"}},
    {Family::Animal, {"duck*", "quack", "bird*", "crow", "crows", "dog", "bark", "animal", "chirp", "wings",
                      "flap"}},
    {Family::Horn, {"horn", "siren", "alarm", "klaxon", "honk", "beep"}},
}};

// Tries ambience, then music, then the general rules, and falls back to Generic, so an empty word
// list is valid input and gives Generic.
Family classify(const std::vector<std::string>& ws) {
    // An ambience word shuts out the general rules: "ambience_horn" is not a horn but falls
    // through the ambience rules to the wind default below.
    if (any(ws, kAmbienceKeys)) {
        for (const auto& r : kAmbienceRules)
            if (any(ws, r.keys)) return r.family;
        return Family::AmbWind;
    }
    if (any(ws, kMusicKeys)) return any(ws, kMenuKeys) ? Family::MenuMusic : Family::TrackMusic;
    for (const auto& r : kRules)
        if (any(ws, r.keys)) return r.family;
    return Family::Generic;
}

// ---------------------------------------------------------------------------
// What each family is: its name, the range of its length (seconds; music
// takes its length from its tempo), the peak it is scaled to, and whether
// it loops. Indexed by the family.

struct Info {
    Family family;
    const char* name;
    // minSec and maxSec bound a uniform draw in plan(), which stretches distant one-shots beyond
    // maxSec afterwards. peak is the largest absolute sample after scaling; above 1 it would be
    // clipped by wavBytes().
    double minSec, maxSec, peak;
    bool loop;
};

// The size is taken from Generic, so Generic has to stay the last enumerator and a new family goes
// before it, with its row at the same position here.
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

// Also catches a forgotten row: the array would then end in a zero-filled entry whose family is
// value 0, which differs from its index.
static_assert([] {
    for (size_t i = 0; i < kInfo.size(); ++i)
        if (static_cast<size_t>(kInfo[i].family) != i) return false;
    return true;
}(), "kInfo must list the families in their order");

// A plain array index without a range check, so f must be one of the listed families.
const Info& info(Family f) { return kInfo[static_cast<size_t>(f)]; }

// ---------------------------------------------------------------------------
// Deterministic random numbers (splitmix64)

struct Rng {
    // The whole state. Renderers take the generator by reference so that each draw moves on from
    // the last; a copy would repeat the same numbers.
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    // Steps the state by a fixed odd constant and scrambles a copy of it. Any seed works, 0
    // included, and the unsigned arithmetic wraps by definition.
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result is
    // at least 0 and below 1; pick() relies on that to stay below n.
    double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uni(); }
    // Gives 0 to n - 1: with n = 3, a draw of 0.7 becomes 2.1 and is cut to 2. Like range(),
    // noise() and chance(), it uses up exactly one number of the stream.
    int pick(int n) { return static_cast<int>(uni() * n); }
    double noise() { return uni() * 2 - 1; }
    bool chance(double p) { return uni() < p; }
};

// ---------------------------------------------------------------------------
// Building blocks

enum class Wave { Sine, Tri, Square, Saw };

// Band-limited single-cycle tables (few harmonics: every note we play stays
// clear of the Nyquist frequency).
struct Tables {
    static constexpr int kSize = 2048;
    // One entry more than kSize: the last repeats the first point of the cycle, so wave() can read
    // entry i + 1 without wrapping.
    std::array<std::array<float, kSize + 1>, 4> t{};
    Tables() {
        for (int i = 0; i <= kSize; ++i) {
            const double ph = kTwoPi * i / kSize;
            double tri = 0, sq = 0, saw = 0;
            // Odd harmonics only. The triangle takes 1 to 9 with alternating signs and a 1/k²
            // falloff, the square stops at 7 with 1/k.
            for (int k = 1; k <= 9; k += 2) {
                tri += ((k / 2) % 2 ? -1.0 : 1.0) * std::sin(k * ph) / (k * k);
                if (k <= 7) sq += std::sin(k * ph) / k;
            }
            // An exponent of 1.3 instead of the 1 of a true sawtooth weakens the upper harmonics
            // and softens the sound.
            for (int k = 1; k <= 10; ++k) saw += std::sin(k * ph) / std::pow(k, 1.3);
            // The row numbers have to follow the order of the Wave enumerators, because wave()
            // uses the enumerator as the index.
            t[0][i] = static_cast<float>(std::sin(ph));
            t[1][i] = static_cast<float>(tri * 8 / (kPi * kPi));
            t[2][i] = static_cast<float>(sq * 0.9);
            t[3][i] = static_cast<float>(saw * 0.6);
        }
    }
};

// Filled during static initialisation and only read afterwards. make() depends on it, so it must
// not be called from the static initialisers of another source file.
const Tables kTables;

// One cycle of `w` at `phase` (0..1), interpolated from the table.
inline double wave(Wave w, double phase) {
    // phase must be at least 0 and below 1: at exactly 1 the index would be 2048 and the read of i
    // + 1 would pass the end of the table. Callers ensure this by subtracting the floor or with
    // fmod. A phase of 0.25 gives entry 512, the crest of the sine.
    const double x = phase * Tables::kSize;
    const int i = static_cast<int>(x);
    const double f = x - i;
    const auto& tb = kTables.t[static_cast<size_t>(w)];
    return tb[static_cast<size_t>(i)] + (tb[static_cast<size_t>(i) + 1] - tb[static_cast<size_t>(i)]) * f;
}

// Equal temperament with note 69 at 440 Hz; 12 steps double or halve the frequency, so note 57
// gives 220 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12); }

enum class Kind { None, Low, High, Band };

// RBJ biquad; coefficients may change while it runs (sweeps).
struct Biquad {
    // The defaults pass the input through unchanged. z1 and z2 are the filter's memory; set()
    // leaves them alone, which is what lets a sweep change the coefficients without restarting the
    // filter.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
    void set(Kind k, double f, double q) {
        // The clamp keeps the angle w strictly between 0 and pi, where the formulas are stable,
        // and makes the zero frequency of a default Filt acceptable. q has no such guard and must
        // be greater than 0.
        f = std::clamp(f, 20.0, kRate * 0.45);
        const double w = kTwoPi * f / kRate, c = std::cos(w), alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        switch (k) {
            case Kind::Low: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case Kind::High: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            // This form has a gain of 1 at the centre whatever q is, so a higher q narrows the
            // band and lets less of a noise input through.
            case Kind::Band: b0 = alpha, b1 = 0, b2 = -alpha; break;
            // Setting b0 to a0 makes the division below yield exactly 1; with the feedback terms
            // cleared after it, the output equals the input.
            case Kind::None: b0 = a0, b1 = 0, b2 = 0; break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
        if (k == Kind::None) a1 = a2 = 0;
    }
    double operator()(double x) {
        // The order matters: z1 has to take in the old z2 before z2 is replaced, otherwise one
        // sample of delay is lost.
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// A gentle low-pass: each output moves a fixed share of the way towards the input. Subtracting the
// output from the input gives the matching high-pass, which park() and rain() use for hiss.
struct OnePole {
    double a = 1, y = 0;
    explicit OnePole(double fc) { a = 1 - std::exp(-kTwoPi * fc * kDt); }
    double operator()(double x) { return y += a * (x - y); }
};

// Attack, exponential decay (tau 0: none) and a short linear release at the
// end, stepped sample by sample (the decay multiplies, no exp per sample).
struct Env {
    double dur, attack, release, decay, level = 1;
    long n = 0;
    Env(double dur, double attack, double tau, double release = 0.005)
        : dur(dur), attack(attack), release(release), decay(tau > 0 ? std::exp(-kDt / tau) : 1.0) {}
    // Has to be called once per frame, in order, since time is counted by the calls.
    double next() {
        const double t = n++ * kDt;
        double e;
        // An attack of 0 skips this branch, so there is no division by zero. The decay starts only
        // when the attack is over; with tau = 0.05 the level is down to 0.37 at 0.05 s after that.
        if (t < attack) {
            e = t / attack;
        } else {
            e = level;
            level *= decay;
        }
        // The release multiplies whatever the attack or decay gave, so it also works when the
        // sound is cut off early. The max holds the envelope at zero past the end instead of
        // letting it turn negative.
        if (dur - t < release) e *= std::max(0.0, (dur - t) / release);
        return e;
    }
};

// A sine of whole cycles over the loop of `period` seconds (so it repeats).
double lfo(double t, int cycles, double period, double phase = 0) {
    // cycles is an integer on purpose: the value at t + period is then the value at t, and a bed
    // shaped by it has no step at the loop point.
    return std::sin(kTwoPi * cycles * t / period + phase);
}

// Where sounds are written: a one-shot drops what falls outside, a loop
// wraps it around (so events near the end continue at the start).
struct Out {
    // A reference, so the copies of Out passed by value all write to the same buffer.
    std::vector<float>& s;
    bool wrap;
    void add(long i, double v) {
        const long n = static_cast<long>(s.size());
        if (n == 0) return;
        if (wrap) {
            if (i < 0 || i >= n) {
                // The remainder of a negative number is negative in C++, hence the correction:
                // with n = 100, frame 105 lands on 5 and frame -3 on 97.
                i %= n;
                if (i < 0) i += n;
            }
        } else if (i < 0 || i >= n) {
            return;
        }
        // Adds rather than stores, so layers mix, and an event longer than the loop overlaps
        // itself. The buffer has to start at zero.
        s[static_cast<size_t>(i)] += static_cast<float>(v);
    }
    double seconds() const { return s.size() * kDt; }
};

long at(double sec) { return std::lround(sec * kRate); }

// Often written as {kind, f0, 0, q}: the 0 only fills the place of f1 and means that there is no
// sweep.
struct Filt {
    Kind kind = Kind::None;
    double f0 = 0, f1 = 0, q = 0.707;  // f1 > 0: sweep from f0 towards f1 with the decay
};

// Draws one random number per frame even where Out drops the frame, so changing dur or the number
// of hits shifts all later draws from the same generator. A negative dur gives no frames.
void noiseHit(Out o, Rng& r, double start, double dur, double amp, double attack, double tau, Filt f = {}) {
    Biquad bq;
    bq.set(f.kind, f.f0, f.q);
    const bool sweep = f.kind != Kind::None && f.f1 > 0 && f.f1 != f.f0;
    const long s0 = at(start), n = at(dur);
    // With no decay to follow, the sweep uses a third of the duration as its time constant and is
    // about 95 % done at the end.
    const double sweepTau = tau > 0 ? tau : dur / 3;
    Env e(dur, attack, tau);
    for (long i = 0; i < n; ++i) {
        // Refreshed every 16th frame because set() needs a sine and a cosine. The distance to f1
        // shrinks exponentially: from 1000 to 500 Hz, the cut-off is near 684 Hz after one time
        // constant.
        if (sweep && (i & 15) == 0) bq.set(f.kind, f.f1 + (f.f0 - f.f1) * std::exp(-i * kDt / sweepTau), f.q);
        o.add(s0 + i, amp * e.next() * bq(r.noise()));
    }
}

struct Tone {
    double f0 = 440, f1 = 0, glide = 0;  // glide > 0: from f0 towards f1 with this time constant
    Wave w = Wave::Sine;
    // tau 0 keeps the tone at full level until the release. vib is a fraction of the pitch, so
    // 0.05 swings it by 5 % either way, and vibHz has no effect while vib is 0.
    double amp = 1, attack = 0.002, tau = 0, release = 0.005, vibHz = 0, vib = 0;
};

void tone(Out o, double start, double dur, const Tone& s) {
    double ph = 0, vph = 0;
    const long s0 = at(start), n = at(dur);
    Env e(dur, s.attack, s.tau, s.release);
    // The glide: the distance to f1 shrinks by a constant factor per sample.
    const double glide = s.glide > 0 ? std::exp(-kDt / s.glide) : 1.0;
    // The pitch is held as a target plus a shrinking distance. From 120 to 45 Hz with glide 0.03
    // it starts at 45 + 75 and has reached about 45 + 27.6 after 0.03 s.
    double away = s.glide > 0 ? s.f0 - s.f1 : 0;
    const double base = s.glide > 0 ? s.f1 : s.f0;
    for (long i = 0; i < n; ++i) {
        double f = base + away;
        away *= glide;
        if (s.vib > 0) {
            f *= 1 + s.vib * wave(Wave::Sine, vph);
            vph += s.vibHz * kDt;
            vph -= std::floor(vph);
        }
        // The phase is summed up step by step instead of computed as frequency times time, so a
        // glide or vibrato bends the wave without jumps.
        ph += f * kDt;
        ph -= std::floor(ph);
        o.add(s0 + i, s.amp * e.next() * wave(s.w, ph));
    }
}

// A short mechanical or interface click: a ping and a burst of hiss.
void click(Out o, Rng& r, double start, double f, double amp, double tau = 0.006) {
    // After eight time constants the ping is down to about 0.03 %, so cutting it there is
    // inaudible. With the default tau a click lasts 0.048 s.
    tone(o, start, tau * 8, {.f0 = f, .amp = amp, .attack = 0.0003, .tau = tau});
    noiseHit(o, r, start, tau * 3, amp * 0.6, 0.0002, tau * 0.4, {Kind::High, 3000});
}

// A nasal animal call: a sawtooth falling by a fifth of its pitch, with some
// rasp, through one or two formants.
struct Call {
    double f0, amp, formant, q;
    double gain2 = 0, dry = 0, rasp = 0;  // second formant (2.2 kHz), unfiltered part, noise
    double attack = 0.01, tau = 0.08, release = 0.02;
};

// Saw and noise are summed into one source that feeds both formant filters and the unfiltered
// part. One random number is drawn per frame even with rasp 0, so the draws depend only on the
// duration.
void call(Out o, Rng& r, double start, double dur, const Call& c) {
    Biquad f1, f2;
    f1.set(Kind::Band, c.formant, c.q);
    f2.set(Kind::Band, 2200, 4);
    Env e(dur, c.attack, c.tau, c.release);
    double ph = 0;
    for (long i = 0; i < at(dur); ++i) {
        // The pitch falls in a straight line over the call: a caw that starts at 600 Hz ends at
        // 480 Hz.
        ph += c.f0 * (1 - 0.2 * i * kDt / dur) * kDt;
        ph -= std::floor(ph);
        const double src = wave(Wave::Saw, ph) + c.rasp * r.noise();
        o.add(at(start) + i, c.amp * e.next() * (2 * f1(src) + c.gain2 * f2(src) + c.dry * src));
    }
}

// Delayed, low-passed copies of the dry sound (reflections).
void echo(std::vector<float>& s, double delay, double gain, double lp) {
    // Reading from a copy keeps this echo from feeding back into itself; reading s directly would
    // turn one reflection into a train of them.
    const std::vector<float> dry = s;
    OnePole f(lp);
    const size_t d = static_cast<size_t>(at(delay));
    // Starts at the delay, so a delay longer than the sound adds nothing. The delay must not be
    // negative, since it is converted to an unsigned count.
    for (size_t i = d; i < s.size(); ++i) s[i] += static_cast<float>(gain * f(dry[i - d]));
}

// A bed rendered `fade` frames past the loop length: the overhang is faded
// into the start, so the end runs on into the beginning without a seam.
void fold(std::vector<float>& x, size_t n) {
    // Frame n is the natural successor of frame n - 1, so the faded start opens almost entirely
    // with the overhang and hands over to its own content by the end of the fade. x must hold at
    // least n frames.
    const size_t fade = x.size() - n;
    for (size_t i = 0; i < fade; ++i) {
        // Sine and cosine weights have squares that sum to 1, which keeps the power of unrelated
        // noise steady through the fade; straight-line weights would dip in the middle.
        const double w = (i + 0.5) / fade * kPi / 2;
        x[i] = static_cast<float>(std::sin(w) * x[i] + std::cos(w) * x[n + i]);
    }
    x.resize(n);
}

template <class Fill>
void addBed(Out o, Fill&& fill) {
    // The overhang is a quarter of the loop but at most half a second. fill gets a zeroed buffer
    // that includes it, together with the loop length in seconds, and must fit its slow movements
    // to that length rather than to the buffer's size.
    const size_t n = o.s.size();
    std::vector<float> bed(n + std::min<size_t>(n / 4, kRate / 2));
    fill(bed, n * kDt);
    fold(bed, n);
    for (size_t i = 0; i < n; ++i) o.s[i] += bed[i];
}

// A whole number of cycles over the loop: the nearest frequency that repeats.
double loopHz(double f, double period) { return std::max(1.0, std::round(f * period)) / period; }

// A period dividing the loop into whole repeats, near `want` seconds.
double loopPeriod(double want, double period) { return period / std::max(1.0, std::round(period / want)); }

struct Plan {
    Family family = Family::Generic;
    uint64_t seed = 0;
    // Kept beyond classification because some renderers look at the words again to choose a
    // variant, such as crickets or crows in park().
    std::vector<std::string> words;
    size_t frames = 0;
    long beat = 0;  // music: frames per beat
    bool distant = false;
};

// The one place where length is decided. frameCount() and make() both come through here, so the
// length reported equals the length rendered.
Plan plan(const std::string& name) {
    Plan p;
    p.words = words(name);
    p.family = classify(p.words);
    p.seed = seedOf(name);
    p.distant = any(p.words, kDistantKeys);
    // The constant sets this stream apart from the one make() uses for the same seed, so draws
    // added here do not alter the sound itself.
    Rng r(p.seed ^ 0x6A09E667F3BCC908ull);
    if (p.family == Family::MenuMusic || p.family == Family::TrackMusic) {
        const double bpm = p.family == Family::MenuMusic ? r.range(104, 124) : r.range(72, 92);
        // A beat is rounded to whole frames first and the loop is 16 such beats, so the grid fits
        // the buffer exactly. At 120 beats per minute a beat is half a second and the loop eight
        // seconds.
        p.beat = std::lround(kRate * 60 / bpm);
        p.frames = static_cast<size_t>(16 * p.beat);  // four bars of four beats
        return p;
    }
    double sec = r.range(info(p.family).minSec, info(p.family).maxSec);
    // A distant one-shot gets room for its longer tail: 1.0 s becomes 1.4 s. Loops keep their
    // length.
    if (p.distant && !isLoop(p.family)) sec *= 1.4;
    p.frames = static_cast<size_t>(sec * kRate);
    return p;
}

// ---------------------------------------------------------------------------
// Gunshots

struct Gun {
    // Four layers, each starting with its level: a high-passed crack, a low-passed body, a falling
    // thump and a low-passed tail. Taus are in seconds, the Fc, Hp and F values in Hz. gunshot()
    // fills the fields by position, so their order here must match its lists.
    double crack, crackTau, crackHp;
    double body, bodyFc, bodyTau;
    double thump, thumpF0, thumpF1, thumpTau;
    double tail, tailFc, tailTau;
    std::vector<std::pair<double, double>> echoes;  // delay, gain
    double clackAt = 0;                              // assault rifle: the action cycling
};

void gunshot(const Plan& p, Rng& r, Out o, Family f) {
    Gun g{};
    if (f == Family::PistolShot) {
        // The braces guarantee evaluation from left to right, so these draws keep a fixed order,
        // which function arguments would not.
        g = {1, r.range(0.003, 0.005), r.range(2500, 3800), 0.8, r.range(1500, 2600), r.range(0.035, 0.06), 0.6,
             r.range(170, 230), r.range(70, 95), r.range(0.03, 0.05), 0.12, r.range(700, 1100), r.range(0.12, 0.22),
             {{r.range(0.07, 0.13), r.range(0.18, 0.28)}}, 0};
    } else if (f == Family::AssaultShot) {
        g = {0.9, r.range(0.003, 0.006), r.range(2200, 3200), 0.9, r.range(1000, 1700), r.range(0.045, 0.07), 0.75,
             r.range(130, 170), r.range(55, 70), r.range(0.04, 0.06), 0.12, 600, r.range(0.1, 0.18),
             {{r.range(0.06, 0.1), 0.2}}, 0};
        g.clackAt = r.range(0.04, 0.06);
    } else {
        g = {1, r.range(0.004, 0.008), r.range(1800, 3000), r.range(0.8, 1.0), r.range(700, 1300), r.range(0.08, 0.14),
             r.range(0.7, 0.9), r.range(100, 150), r.range(38, 50), r.range(0.07, 0.12), r.range(0.18, 0.3),
             r.range(350, 700), r.range(0.25, 0.45),
             {{r.range(0.11, 0.2), r.range(0.25, 0.4)}, {r.range(0.25, 0.4), r.range(0.12, 0.22)}}, 0};
    }
    // Distance takes away the high end: no crack, a body cut-off of 45 % (1000 Hz becomes 450 Hz)
    // and a lower thump, while the tail and the reflections grow. With the crack at 0 its noise is
    // not drawn either, so the rest of the random stream differs from a near shot.
    if (p.distant) {
        g.crack = 0;
        g.bodyFc *= 0.45;
        g.thumpF0 *= 0.8, g.thumpF1 *= 0.8;
        g.tail *= 2, g.tailTau *= 1.6;
        for (auto& e : g.echoes) e.second = std::min(0.6, e.second * 1.3);
    }
    const double len = o.seconds();
    if (g.crack > 0) noiseHit(o, r, 0, g.crackTau * 8, g.crack, 0.0005, g.crackTau, {Kind::High, g.crackHp});
    // The body darkens as it fades, its cut-off sliding towards half. Layers stop after seven time
    // constants or at the end of the sound, whichever is earlier.
    noiseHit(o, r, 0, std::min(len, g.bodyTau * 7), g.body, 0.001, g.bodyTau, {Kind::Low, g.bodyFc, g.bodyFc * 0.5});
    tone(o, 0, std::min(len, g.thumpTau * 7),
         {.f0 = g.thumpF0, .f1 = g.thumpF1, .glide = g.thumpTau * 0.6, .amp = g.thump, .attack = 0.001, .tau = g.thumpTau});
    noiseHit(o, r, 0.01, len - 0.01, g.tail, 0.02, g.tailTau, {Kind::Low, g.tailFc});
    if (g.clackAt > 0) click(o, r, g.clackAt, r.range(2500, 3500), 0.25);
    // Each call copies the buffer as it then is, so the second reflection of a rifle shot also
    // repeats the first. All dry layers have to be written before this point.
    for (auto [d, gain] : g.echoes) echo(o.s, d, gain, 1200);
    if (p.distant) {
        // Runs last so that the reflections are dulled together with the shot.
        OnePole lp(900);
        for (auto& s : o.s) s = static_cast<float>(lp(s));
    }
}

void suppressed(Rng& r, Out o) {
    // Every draw in its own statement: argument order is unspecified.
    const double puffTau = r.range(0.018, 0.03), puffHz = r.range(700, 1400);
    const double lowTau = r.range(0.04, 0.06), lowHz = r.range(250, 400);
    const double c1 = r.range(0.015, 0.035), c1Hz = r.range(2200, 3400);
    const double c2 = r.range(0.07, 0.12), c2Hz = r.range(1500, 2500);
    // A band-passed puff replaces the crack of an open shot; the low hit, the two clicks of the
    // action and the faint tail sit beneath and after it.
    noiseHit(o, r, 0, 0.2, 0.9, 0.0008, puffTau, {Kind::Band, puffHz, 0, 0.9});
    noiseHit(o, r, 0, 0.3, 0.6, 0.002, lowTau, {Kind::Low, lowHz});
    click(o, r, c1, c1Hz, 0.3, 0.008);
    click(o, r, c2, c2Hz, 0.2);
    noiseHit(o, r, 0.01, o.seconds() - 0.01, 0.1, 0.01, 0.1, {Kind::Low, 500});
}

// ---------------------------------------------------------------------------
// Impacts

void bodyImpact(Rng& r, Out o) {
    const double d = o.seconds();
    // Draws inside a braced initializer happen in the order written, so f0 is drawn before f1.
    tone(o, 0, d, {.f0 = r.range(80, 110), .f1 = r.range(45, 55), .glide = 0.03, .amp = 0.9, .attack = 0.002, .tau = 0.05});
    const double tau = r.range(0.025, 0.04), lowHz = r.range(300, 500);
    const double wetAt = r.range(0.005, 0.015), wetHz = r.range(600, 900);
    noiseHit(o, r, 0, d, 0.8, 0.001, tau, {Kind::Low, lowHz});
    noiseHit(o, r, wetAt, 0.12, 0.4, 0.003, 0.03, {Kind::Band, wetHz, 0, 2});
}

void glassImpact(Rng& r, Out o) {
    const double d = o.seconds();
    noiseHit(o, r, 0, 0.08, 0.7, 0.0005, 0.01, {Kind::High, 3000});
    tone(o, 0, d, {.f0 = r.range(1800, 2600), .amp = 0.25, .attack = 0.001, .tau = 0.15});
    const int shards = 10 + r.pick(10);
    for (int i = 0; i < shards; ++i) {
        // Squaring crowds the shards towards the impact: a draw of 0.5 lands at 0.11 s and the
        // latest possible one just before 0.45 s.
        const double u = r.uni(), t = 0.45 * u * u;
        const double f = r.range(2500, 6500);
        // Late shards are quieter, down to about 40 % of the drawn level for the last ones.
        const double a = r.range(0.1, 0.35) * (1 - u * 0.6), tau = r.range(0.02, 0.08);
        tone(o, t, tau * 6, {.f0 = f, .amp = a, .attack = 0.0005, .tau = tau});
        // A partial at 1.52 times the pitch is no harmonic of it, which makes the ring glassy
        // rather than musical.
        tone(o, t, tau * 4, {.f0 = f * 1.52, .amp = a * 0.4, .attack = 0.0005, .tau = tau * 0.6});
    }
}

void metalImpact(Rng& r, Out o) {
    const double d = o.seconds(), f0 = r.range(500, 1300);
    noiseHit(o, r, 0, 0.02, 0.6, 0.0002, 0.002, {Kind::High, 4000});
    // The overtone ratios of a struck free bar. They are not whole multiples, and this is what the
    // ear takes for metal.
    const double ratios[] = {1, 2.76, 5.40, 8.93}, amps[] = {1, 0.6, 0.4, 0.25};
    for (int k = 0; k < 4; ++k) {
        const double f = f0 * ratios[k];
        // The ratios rise, so once one partial is too high the rest are too. Their decay draws are
        // skipped with them.
        if (f > kRate * 0.45) break;
        // Higher partials die sooner: the fourth has its drawn time divided by 2.5.
        tone(o, 0, d, {.f0 = f, .amp = 0.5 * amps[k], .attack = 0.0005, .tau = r.range(0.15, 0.35) / (1 + 0.5 * k)});
    }
    // Half of the hits also get a whistle that falls to roughly half its pitch, like a fragment
    // flying off.
    if (r.chance(0.5)) {
        const double w = r.range(2500, 3500);
        tone(o, 0.01, d - 0.01,
             {.f0 = w, .f1 = w * r.range(0.45, 0.6), .glide = 0.25, .amp = 0.15, .attack = 0.005, .tau = 0.2, .vibHz = 30, .vib = 0.01});
    }
}

void groundImpact(Rng& r, Out o) {
    const double d = o.seconds();
    const double tau = r.range(0.03, 0.05), lowHz = r.range(900, 1500);
    // Starts bright and darkens towards 300 Hz as it decays; 4 to 8 small grains of debris follow
    // it.
    noiseHit(o, r, 0, d, 1.0, 0.0008, tau, {Kind::Low, lowHz, 300});
    tone(o, 0, d, {.f0 = r.range(70, 90), .f1 = 40, .glide = 0.03, .amp = 0.6, .attack = 0.002, .tau = 0.05});
    const int bits = 4 + r.pick(5);
    for (int i = 0; i < bits; ++i) {
        const double t = r.range(0.02, 0.25), a = r.range(0.05, 0.2), f = r.range(1500, 3000);
        noiseHit(o, r, t, 0.02, a, 0.0003, 0.004, {Kind::Band, f, 0, 1.5});
    }
}

// ---------------------------------------------------------------------------
// Interface

void notes(Out o, double start, double spacing, double root, std::initializer_list<double> semis, Wave w, double amp,
           double tau, double lastTau) {
    // semis holds offsets from the root in semitones, played one after another; all but the last
    // use tau, the last rings on with lastTau.
    double t = start;
    size_t k = 0;
    for (double s : semis) {
        const bool last = ++k == semis.size();
        const double tt = last ? lastTau : tau;
        // Each note is cut to what is left of the sound. Once nothing is left the loop can stop,
        // as later notes would start later still.
        const double dur = std::min(o.seconds() - t, tt * 5);
        if (dur <= 0) break;
        // An offset of 7 multiplies the root by 1.498, so 800 Hz becomes about 1199 Hz. The second
        // tone adds a quiet, shorter octave above.
        tone(o, t, dur, {.f0 = root * std::pow(2.0, s / 12), .w = w, .amp = amp, .attack = 0.003, .tau = tt});
        tone(o, t, dur, {.f0 = root * std::pow(2.0, s / 12) * 2, .amp = amp * 0.2, .attack = 0.003, .tau = tt * 0.5});
        t += spacing;
    }
}

void ui(Rng& r, Out o, Family f) {
    const double d = o.seconds();
    switch (f) {
        case Family::UiClick: {
            const double fc = r.range(1100, 2000);
            tone(o, 0, d, {.f0 = fc, .amp = 1, .attack = 0.0005, .tau = r.range(0.01, 0.018)});
            tone(o, 0, d, {.f0 = fc * r.range(1.9, 2.6), .amp = 0.3, .attack = 0.0005, .tau = 0.006});
            noiseHit(o, r, 0, 0.01, 0.2, 0.0002, 0.002, {Kind::High, 5000});
            break;
        }
        case Family::UiForward:
        case Family::UiBack: {
            // Forward and back share one interval, a fifth or a fourth, and differ only in its
            // direction: up for forward, down for back.
            const double root = r.range(700, 1050), step = r.chance(0.5) ? 7 : 5;
            const double second = f == Family::UiForward ? step : -step;
            notes(o, 0, r.range(0.05, 0.07), root, {0, second}, Wave::Tri, 0.8, 0.04, 0.06);
            break;
        }
        case Family::UiPrevious: {
            const double fc = r.range(900, 1300);
            tone(o, 0, d, {.f0 = fc, .f1 = fc * 0.7, .glide = 0.03, .w = Wave::Tri, .amp = 1, .attack = 0.001, .tau = 0.03});
            break;
        }
        case Family::UiBuy: {
            const double root = r.range(900, 1100);
            tone(o, 0, 0.09, {.f0 = root, .w = Wave::Square, .amp = 0.5, .attack = 0.002, .tau = 0.1});
            // The second note is a fourth higher and enters at 0.07 s, before the first ends at
            // 0.09 s, so the two join up.
            tone(o, 0.07, d - 0.07, {.f0 = root * 1.335, .w = Wave::Square, .amp = 0.6, .attack = 0.002, .tau = 0.2});
            tone(o, 0.07, d - 0.07, {.f0 = root * 4, .amp = 0.12, .attack = 0.002, .tau = 0.12, .vibHz = 12, .vib = 0.01});
            break;
        }
        case Family::UiMessage: {
            const double root = r.range(600, 900), second = r.range(0.1, 0.15);
            // Two bell strokes, the second a major third higher and at 0.7 of the level. The
            // partial at 3.01 instead of 3 makes the ring shimmer slightly.
            for (auto [t, fr, a] : {std::tuple{0.0, root, 1.0}, std::tuple{second, root * 1.25, 0.7}}) {
                tone(o, t, d - t, {.f0 = fr, .amp = 0.5 * a, .attack = 0.002, .tau = 0.3});
                tone(o, t, d - t, {.f0 = fr * 2, .amp = 0.25 * a, .attack = 0.002, .tau = 0.18});
                tone(o, t, d - t, {.f0 = fr * 3.01, .amp = 0.12 * a, .attack = 0.002, .tau = 0.1});
            }
            break;
        }
        case Family::UiSuccess: {
            const double root = r.range(500, 700), sp = r.range(0.08, 0.12);
            switch (r.pick(3)) {
                // Offsets 0, 4, 7, 12 spell a major chord; the other two choices rise to the
                // octave or beyond as well, while the failure sounds below step downwards.
                case 0: notes(o, 0, sp, root, {0, 4, 7, 12}, Wave::Tri, 0.6, 0.12, 0.3); break;
                case 1: notes(o, 0, sp, root, {0, 5, 9, 12}, Wave::Tri, 0.6, 0.12, 0.3); break;
                default: notes(o, 0, sp, root, {0, 7, 12, 16}, Wave::Tri, 0.6, 0.12, 0.3); break;
            }
            break;
        }
        case Family::UiFail: {
            const double root = r.range(400, 550), sp = r.range(0.13, 0.17);
            if (r.chance(0.5))
                notes(o, 0, sp, root, {0, -3, -6}, Wave::Square, 0.45, 0.12, 0.25);
            else
                notes(o, 0, sp, root, {0, -1, -5}, Wave::Square, 0.45, 0.12, 0.25);
            break;
        }
        default: break;
    }
}

// ---------------------------------------------------------------------------
// Ambience loops

void street(Rng& r, Out o) {
    const double T = o.seconds();
    const int k1 = 1 + r.pick(3);
    // The bed's noise has its own generator, seeded by one draw. The events placed after the bed
    // therefore do not depend on how many frames it had.
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        double brown = 0;
        OnePole lp(r.range(180, 260)), hissLow(300), hissHigh(1500);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            // Summing noise gives the deep rumble of traffic; the factor 0.995 leaks a little each
            // frame so that the sum cannot wander off.
            brown = brown * 0.995 + w * 0.05;
            // The difference of two low-passes leaves the band between about 300 and 1500 Hz.
            const double hiss = hissHigh(w) - hissLow(w);
            b[i] = static_cast<float>(lp(brown) * 3 * (1 + 0.25 * lfo(t, k1, period)) + 0.08 * hiss);
        }
    });
    const int cars = 2 + r.pick(3);
    for (int c = 0; c < cars; ++c) {
        const double t0 = r.uni() * T, pass = r.range(2.5, 4.5), amp = r.range(0.3, 0.6);
        const double hum = r.range(70, 110), centre = r.range(300, 450);
        Biquad bq;
        double ph = 0;
        for (long i = 0; i < at(pass); ++i) {
            // The bell is 0 at both ends of the pass and 1 in the middle, so a car comes and goes
            // without a click, even where Out wraps it over the loop point.
            const double t = i * kDt, u = t / pass, bell = std::sin(kPi * u);
            if ((i & 15) == 0) bq.set(Kind::Band, centre + 500 * bell, 1.2);
            // The engine pitch slides from 3 % above to 3 % below its value during the pass,
            // hinting at the Doppler effect.
            ph += hum * (1 + 0.06 * (0.5 - u)) * kDt;
            ph -= std::floor(ph);
            o.add(at(t0) + i, bell * bell * (amp * bq(r.noise()) + 0.06 * wave(Wave::Saw, ph)));
        }
    }
    if (r.chance(0.5)) {
        const double t0 = r.uni() * T, f = r.range(380, 440);
        tone(o, t0, 0.25, {.f0 = f, .w = Wave::Square, .amp = 0.05, .attack = 0.01});
        tone(o, t0, 0.25, {.f0 = f * 1.26, .w = Wave::Square, .amp = 0.05, .attack = 0.01});
    }
}

void park(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    const int k1 = 1 + r.pick(2), k2 = 2 + r.pick(3);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        OnePole lp(r.range(350, 550)), hi(2500);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            // Two breezes in one: low-passed noise and the faint hiss above 2500 Hz, swelling at
            // different whole cycle counts so that they do not move together.
            b[i] = static_cast<float>(0.3 * lp(w) * (1 + 0.3 * lfo(t, k1, period)) +
                                      0.03 * (w - hi(w)) * (1 + 0.5 * lfo(t, k2, period, 1)));
        }
    });
    if (any(p.words, kNightKeys)) {  // crickets, each on its own steady rhythm
        const int crickets = 2 + r.pick(2);
        for (int c = 0; c < crickets; ++c) {
            // The rhythm is adjusted to fit the loop: for a wanted 0.8 s in a 7 s loop, 7 / 0.8
            // rounds to 9 repeats of 0.778 s, and the chirping carries on evenly over the loop
            // point.
            const double per = loopPeriod(r.range(0.6, 1.0), T), f = r.range(4000, 5200), amp = r.range(0.08, 0.15);
            const double off = r.uni() * per;
            const int pulses = 3 + r.pick(2);
            // Runs over exactly one loop from the offset. The small margin stops rounding in the
            // summed steps from adding one more group, which would wrap onto the first.
            for (double t = off; t < T + off - 1e-9; t += per)
                for (int k = 0; k < pulses; ++k)
                    tone(o, t + k * 0.03, 0.018, {.f0 = f, .amp = amp, .attack = 0.002, .release = 0.006});
        }
    } else if (any(p.words, kCrowKeys)) {  // caws
        const int groups = 3 + r.pick(3);
        for (int g = 0; g < groups; ++g) {
            const double t0 = r.uni() * T, f = r.range(500, 700), dur = r.range(0.25, 0.4), amp = r.range(0.2, 0.35);
            const int caws = 1 + r.pick(3);
            // Caws start 0.4 s apart and last at most 0.4 s, so those of one group do not overlap.
            for (int c = 0; c < caws; ++c) {
                const double formant = r.range(1100, 1500);
                call(o, r, t0 + c * 0.4, dur,
                     {.f0 = f, .amp = amp, .formant = formant, .q = 2, .dry = 0.3, .rasp = 0.3, .attack = 0.02, .tau = 0.15,
                      .release = 0.03});
            }
        }
    } else {  // birdsong: groups of chirps
        const int groups = 3 + r.pick(4);
        for (int g = 0; g < groups; ++g) {
            double t = r.uni() * T;
            const int chirps = 2 + r.pick(5);
            const double base = r.range(2500, 4500);
            for (int c = 0; c < chirps; ++c) {
                const double dur = r.range(0.04, 0.12), f0 = base * r.range(0.9, 1.1);
                tone(o, t, dur,
                     {.f0 = f0, .f1 = f0 * r.range(0.7, 1.3), .glide = dur / 2, .amp = r.range(0.15, 0.35), .attack = 0.005,
                      .release = 0.02, .vibHz = r.range(20, 60), .vib = 0.05});
                // The next chirp waits for the end of this one plus a short pause. t may run past
                // the loop's end; Out wraps it to the start.
                t += dur + r.range(0.02, 0.08);
            }
        }
    }
}

void windy(Rng& r, Out o) {
    const double T = o.seconds();
    const int k1 = 1 + r.pick(2), k2 = 2 + r.pick(2), k3 = 1 + r.pick(3);
    const double ph1 = r.uni() * kTwoPi, ph2 = r.uni() * kTwoPi;
    const double base = r.range(280, 420), whistle = r.range(2.2, 3.0);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        Biquad band, high;
        OnePole rumble(120);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt;
            // The centre moves between base - 200 and base + 650 Hz, so 100 to 950 Hz for a base
            // of 300. Two rates with random phases keep the movement from sounding like a single
            // cycle.
            const double c = base + 450 * (0.5 + 0.5 * lfo(t, k1, period, ph1)) + 200 * lfo(t, k2, period, ph2);
            // The test also holds for frame 0, so both filters are set before their first use.
            if ((i & 15) == 0) {
                band.set(Kind::Band, c, 0.9);
                high.set(Kind::Band, c * whistle, 12);
            }
            const double gust = 0.5 + 0.5 * lfo(t, k3, period);
            // Squaring the gust makes the lulls longer than the peaks, and the floor of 0.35 keeps
            // the wind from dying out.
            const double g = 0.35 + 0.65 * gust * gust, w = nr.noise();
            b[i] = static_cast<float>(g * (band(w) + 0.4 * high(w)) + 0.6 * rumble(w));
        }
    });
    const int rustles = 1 + r.pick(3);
    for (int i = 0; i < rustles; ++i) {
        const double t0 = r.uni() * T, dur = r.range(0.3, 0.6);
        Biquad hp;
        hp.set(Kind::High, 3500, 0.7);
        for (long j = 0; j < at(dur); ++j) {
            const double bell = std::sin(kPi * j * kDt / dur);
            o.add(at(t0) + j, 0.08 * bell * hp(r.noise()));
        }
    }
}

void rain(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    Rng nr(r.next());
    if (any(p.words, kWaterKeys)) {  // waves lapping, with bubbles and slaps
        // Rounded to a whole number so that the swell closes over the loop: 7 s with a wanted 3.2
        // s gives 2 waves.
        const int waves = std::max(1, static_cast<int>(std::round(T / r.range(2.5, 4.0))));
        addBed(o, [&](std::vector<float>& b, double period) {
            Biquad lp, fizz;
            fizz.set(Kind::High, 3000, 0.7);
            for (size_t i = 0; i < b.size(); ++i) {
                const double t = i * kDt, swell = 0.5 + 0.5 * lfo(t, waves, period);
                if ((i & 15) == 0) lp.set(Kind::Low, 400 + 500 * swell, 0.7);
                const double w = nr.noise();
                // Loudness, brightness and fizz all follow the same swell, so a wave gets brighter
                // as it gets louder.
                b[i] = static_cast<float>((0.3 + 0.7 * swell * swell) * lp(w) + 0.05 * swell * fizz(w));
            }
        });
        const int bubbles = static_cast<int>(T * r.range(5, 15));
        for (int i = 0; i < bubbles; ++i) {
            const double f = r.range(400, 1200), t = r.uni() * T, a = r.range(0.03, 0.1);
            tone(o, t, 0.05, {.f0 = f, .f1 = f * 1.5, .glide = 0.02, .amp = a, .attack = 0.002, .tau = 0.02});
        }
        // swell is a sine with `waves` cycles per loop, which peaks a quarter into each cycle; k +
        // 0.25 places one slap on each crest.
        for (int k = 0; k < waves; ++k)
            noiseHit(o, r, (k + 0.25) * T / waves, 0.4, 0.2, 0.005, 0.08, {Kind::Low, 500});
        return;
    }
    addBed(o, [&](std::vector<float>& b, double period) {
        OnePole lo(700), hiCut(r.range(3000, 5000));
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            b[i] = static_cast<float>(0.3 * (w - hiCut(w)) * (1 + 0.1 * lfo(t, 1, period)) + 0.5 * lo(w));
        }
    });
    // 40 to 70 drops per second, so a 6 s loop holds between 240 and 420 of them, each a tiny
    // decaying ping.
    const int drops = static_cast<int>(T * r.range(40, 70));
    for (int i = 0; i < drops; ++i) {
        const double tau = r.range(0.003, 0.008), t = r.uni() * T, f = r.range(1500, 4500), a = r.range(0.03, 0.12);
        tone(o, t, tau * 5, {.f0 = f, .amp = a, .attack = 0.0005, .tau = tau});
    }
}

// The three formant frequencies in Hz, lowest first. crowd() uses the first two, formantVoice()
// all three.
struct Vowel {
    double f1, f2, f3;
};
constexpr std::array<Vowel, 5> kVowels = {{{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010},
                                            {570, 840, 2410}, {300, 870, 2240}}};

void crowd(Rng& r, Out o) {
    const double T = o.seconds();
    const int voices = 6 + r.pick(5);
    // One speaker: pitch, level, a fixed sequence of vowels and the rhythm of talking and pausing.
    // Each has its own filters and phase, so the voices stay independent within the shared bed.
    struct V {
        double f0, vibPh, amp;  // vibPh: the drift's phase in cycles
        int syllables, phraseOn, phraseLen;
        std::vector<int> vowels;
        Biquad a, b;
        double ph = 0;
    };
    std::vector<V> vs;
    for (int i = 0; i < voices; ++i) {
        V v{r.range(95, 240), r.uni(), r.range(0.6, 1.0), 0, 0, 0, {}, {}, {}, 0};
        // A whole number of syllables per loop, so no syllable is cut at the loop point.
        v.syllables = static_cast<int>(std::round(T * r.range(3.5, 6)));
        v.phraseLen = 4 + r.pick(6);
        // Leaves 1 to 3 silent syllables per phrase. With phraseLen 6 and phraseOn 4, syllables 0
        // to 3 are spoken and 4 and 5 are the pause.
        v.phraseOn = v.phraseLen - 1 - r.pick(3);
        for (int s = 0; s < v.syllables; ++s) v.vowels.push_back(r.pick(static_cast<int>(kVowels.size())));
        vs.push_back(std::move(v));
    }
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        OnePole room(2500), rumble(150);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt;
            double sum = 0;
            for (auto& v : vs) {
                // In the overhang behind the loop, idx goes past the syllable count and the
                // remainders below bring it back to the first syllables, so the overhang speaks
                // what the start speaks.
                const double pos = t / period * v.syllables;
                const long idx = static_cast<long>(pos);
                const double frac = pos - idx;
                // Sits before the pause test, so the vowel filters are kept up to date during
                // silence too.
                if ((i & 31) == 0) {
                    const Vowel& vw = kVowels[static_cast<size_t>(v.vowels[static_cast<size_t>(idx % v.syllables)])];
                    v.a.set(Kind::Band, vw.f1, 6);
                    v.b.set(Kind::Band, vw.f2, 8);
                }
                const bool speaking = (idx % v.syllables) % v.phraseLen < v.phraseOn;
                // A silent voice draws no noise and its phase and filters stand still until it
                // speaks again.
                if (!speaking) continue;
                const double drift = wave(Wave::Sine, std::fmod(0.5 * t + v.vibPh, 1.0));
                v.ph += v.f0 * (1 + 0.03 * drift) * kDt;
                v.ph -= std::floor(v.ph);
                const double src = 0.6 * wave(Wave::Saw, v.ph) + 0.4 * nr.noise();
                const double arch = wave(Wave::Sine, frac / 2);  // sin(pi * frac)
                // arch to the power of 1.5, without a call to pow for each voice and frame. arch
                // is a half sine, so the root never sees a negative value.
                const double syl = arch * std::sqrt(arch);
                sum += v.amp * syl * (v.a(src) + 0.6 * v.b(src));
            }
            b[i] = static_cast<float>(0.5 * room(sum) + 0.4 * rumble(nr.noise()));
        }
    });
    const int clinks = 2 + r.pick(3);
    for (int i = 0; i < clinks; ++i) {
        const double t0 = r.uni() * T, f = r.range(2500, 4000);
        click(o, r, t0, f, 0.06, 0.03);
        click(o, r, t0 + r.range(0.08, 0.15), f * 1.1, 0.04, 0.03);
    }
}

void indoor(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    // Mains hum shifted to the nearest pitch that fits the loop: 60 Hz in 6.42 s makes 385.2
    // cycles, rounded to 385, or 59.97 Hz. Its second and third harmonics then fit as well.
    const double mains = loopHz(r.chance(0.5) ? 50 : 60, T);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double) {
        OnePole lp(150);
        Biquad vent;
        vent.set(Kind::Band, r.range(700, 1100), 0.7);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            const double hum = 0.05 * std::sin(kTwoPi * mains * t) + 0.03 * std::sin(kTwoPi * 2 * mains * t) +
                               0.02 * std::sin(kTwoPi * 3 * mains * t);
            b[i] = static_cast<float>(0.8 * lp(w) + hum + 0.05 * vent(w));
        }
    });
    // When a word already asks for drips, the chance is not drawn, so the following draws differ
    // from those of a room that got them by luck.
    const bool drips = any(p.words, kDripKeys) || r.chance(0.3);
    if (drips) {
        const int n = 3 + r.pick(4);
        for (int i = 0; i < n; ++i) {
            const double t0 = r.uni() * T, f = r.range(700, 1400);
            // Each drop is heard three times, with levels falling by 0.4 per step, as if echoing
            // off the walls.
            for (auto [d, g] : {std::pair{0.0, 1.0}, std::pair{0.12, 0.4}, std::pair{0.25, 0.16}})
                tone(o, t0 + d, 0.15, {.f0 = f, .f1 = f * 1.6, .glide = 0.01, .amp = 0.12 * g, .attack = 0.001, .tau = 0.04});
        }
    } else {  // a clock ticking
        // The ticks divide the loop evenly, so the clock keeps time across the loop point; every
        // second tick is lower in pitch.
        const double per = loopPeriod(1.0, T), f = r.range(2600, 3200);
        int k = 0;
        for (double t = r.uni() * per; t < T; t += per, ++k) click(o, r, t, k % 2 ? f * 0.8 : f, 0.05, 0.004);
    }
}

void train(const Plan& p, Rng& r, Out o) {
    const double T = o.seconds();
    const int k1 = 1 + r.pick(3);
    const bool jet = any(p.words, kJetKeys);
    // Drawn for trains too, although only jets use it, so both variants take the same number of
    // draws up to here.
    const double whine = loopHz(r.range(2500, 3500), T);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        double brown = 0;
        OnePole lp(90);
        Biquad mid;
        mid.set(Kind::Band, jet ? 1500 : 350, jet ? 0.5 : 0.7);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            brown = brown * 0.995 + w * 0.05;
            double v = 3 * lp(brown) * (1 + 0.15 * lfo(t, k1, period)) + 0.3 * mid(w);
            if (jet) v += 0.05 * (0.6 + 0.4 * lfo(t, 1, period)) * std::sin(kTwoPi * whine * t) +
                          0.25 * (0.5 + 0.5 * lfo(t, 1, period)) * mid(w);
            b[i] = static_cast<float>(v);
        }
    });
    if (jet) return;
    // One pair of knocks per period, `gap` apart, like two axles crossing a rail joint. The period
    // divides the loop evenly.
    const double per = loopPeriod(r.range(0.8, 1.2), T), gap = r.range(0.12, 0.18);
    for (double t = r.uni() * per; t < T; t += per)
        for (double d : {0.0, gap}) {
            noiseHit(o, r, t + d, 0.12, 0.35, 0.001, 0.02, {Kind::Low, 900});
            tone(o, t + d, 0.2, {.f0 = 60, .amp = 0.3, .attack = 0.002, .tau = 0.04});
        }
    if (r.chance(0.5)) {
        const double t0 = r.uni() * T, dur = 1.2;
        Rng tr(r.next());
        tone(o, t0, dur, {.f0 = tr.range(2200, 3000), .amp = 0.04, .attack = 0.5, .release = 0.6, .vibHz = 6, .vib = 0.01});
    }
}

void war(Rng& r, Out o) {
    const double T = o.seconds();
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        double brown = 0;
        OnePole lp(80), air(400);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt, w = nr.noise();
            brown = brown * 0.995 + w * 0.05;
            b[i] = static_cast<float>(2.5 * lp(brown) + 0.15 * air(w) * (1 + 0.3 * lfo(t, 2, period)));
        }
    });
    const int booms = 2 + r.pick(2);
    for (int i = 0; i < booms; ++i) {
        const double t0 = r.uni() * T;
        // A muffled blast that darkens from 600 towards 150 Hz. It can outlast the loop's end and
        // then rolls on at the start.
        noiseHit(o, r, t0, 2.0, 0.6, 0.01, 0.6, {Kind::Low, 600, 150});
        tone(o, t0, 1.5, {.f0 = 45, .f1 = 28, .glide = 0.3, .amp = 0.5, .attack = 0.01, .tau = 0.4});
    }
    const int bursts = 3 + r.pick(4);
    for (int i = 0; i < bursts; ++i) {
        double t = r.uni() * T;
        const int shots = 3 + r.pick(6);
        const double sp = r.range(0.08, 0.14), amp = r.range(0.15, 0.3);
        // The gap varies by up to 20 % from shot to shot, so a burst does not sound mechanical.
        // Each shot is a short snap plus a longer, duller tail.
        for (int s = 0; s < shots; ++s, t += sp * r.range(0.8, 1.2)) {
            noiseHit(o, r, t, 0.05, amp, 0.0005, 0.01, {Kind::Low, 1500});
            noiseHit(o, r, t, 0.3, amp * 0.5, 0.002, 0.06, {Kind::Low, 500});
        }
    }
}

// ---------------------------------------------------------------------------
// Music loops: four bars on a chord progression, every note written on the
// loop's circle so the end runs into the start.

void music(const Plan& p, Rng& r, Out o, bool menu) {
    // Taken back from whole frames instead of from the tempo, so 16 beats match the buffer length
    // exactly.
    const double beat = p.beat * kDt;
    const int root = menu ? 55 + r.pick(8) : 45 + r.pick(8);
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    // Scale degrees counted from 0, one chord per bar; 0, 4, 5, 3 is the progression usually
    // written I, V, vi, IV.
    static const int kMenuProg[4][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 3}, {5, 3, 0, 4}};
    static const int kTrackProg[4][4] = {{0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 4}, {0, 5, 3, 4}};
    const int* scale = menu ? kMajor : kMinor;
    const int* prog = (menu ? kMenuProg : kTrackProg)[r.pick(4)];
    auto hz = [&](int degree, int octave) {
        // Degrees above 6 continue in the next octave: degree 8 in major is scale[1] + 12, or 14
        // semitones above the root. degree must not be negative.
        return midiHz(root + scale[degree % 7] + 12 * (degree / 7) + 12 * octave);
    };
    static const int kArps[4][4] = {{0, 1, 2, 1}, {0, 1, 2, 3}, {2, 1, 0, 1}, {0, 2, 1, 2}};
    const int* arp = kArps[r.pick(4)];
    const bool pushKick = r.chance(0.5);
    const double padCut = menu ? 1.0 : 0.8;
    for (int bar = 0; bar < 4; ++bar) {
        const int deg = prog[bar];
        // Every second scale step makes a triad, which is major, minor or diminished depending on
        // where in the scale it starts.
        const int chord[3] = {deg, deg + 2, deg + 4};
        const double b0 = bar * 4 * beat;
        for (int c : chord)
            for (double det : {-0.004, 0.004})
                tone(o, b0, 4 * beat + 0.3,
                     {.f0 = hz(c, 0) * (1 + det), .w = menu ? Wave::Saw : Wave::Tri, .amp = 0.1 * padCut,
                      .attack = menu ? 0.05 : 0.4, .release = 0.3});
        if (menu) {
            for (int e = 0; e < 8; ++e)
                tone(o, b0 + e * beat / 2, beat / 2 * 0.9,
                     {.f0 = hz(deg, -2), .w = Wave::Saw, .amp = 0.35, .attack = 0.005, .tau = 0.15, .release = 0.02});
            for (int s = 0; s < 16; ++s) {
                // Pattern value 3 stands for the chord's first note an octave up: 3 % 3 selects
                // note 0 and 3 / 3 adds seven degrees.
                const int idx = arp[s % 4];
                tone(o, b0 + s * beat / 4, beat / 4 * 1.5,
                     {.f0 = hz(chord[idx % 3] + 7 * (idx / 3), 1), .w = Wave::Tri, .amp = 0.15, .attack = 0.003, .tau = 0.09,
                      .release = 0.02});
            }
            // Kick on the first and third beats, snare on the second and fourth, and hats on each
            // half beat with the off-beats louder.
            for (double k : {0.0, 2.0})
                tone(o, b0 + k * beat, 0.35, {.f0 = 120, .f1 = 45, .glide = 0.03, .amp = 0.8, .attack = 0.001, .tau = 0.12});
            if (pushKick && bar % 2 == 1)
                tone(o, b0 + 2.5 * beat, 0.35, {.f0 = 120, .f1 = 45, .glide = 0.03, .amp = 0.6, .attack = 0.001, .tau = 0.12});
            for (double k : {1.0, 3.0}) {
                noiseHit(o, r, b0 + k * beat, 0.25, 0.4, 0.001, 0.06, {Kind::Band, 1800, 0, 0.8});
                tone(o, b0 + k * beat, 0.2, {.f0 = 190, .amp = 0.2, .attack = 0.001, .tau = 0.05});
            }
            for (int e = 0; e < 8; ++e)
                noiseHit(o, r, b0 + e * beat / 2, 0.08, e % 2 ? 0.18 : 0.1, 0.0005, 0.015, {Kind::High, 7000});
        } else {
            for (int h = 0; h < 2; ++h)
                tone(o, b0 + h * 2 * beat, 2 * beat,
                     {.f0 = hz(deg, -2), .w = Wave::Tri, .amp = 0.45, .attack = 0.02, .tau = 0.8, .release = 0.05});
            for (int e = 0; e < 8; ++e) {
                // A coin toss per half beat leaves gaps in the melody. The note is drawn only when
                // it is played, so the tosses also steer the later draws.
                if (r.chance(0.5))
                    tone(o, b0 + e * beat / 2, beat * 1.5,
                         {.f0 = hz(chord[r.pick(3)], 1), .w = Wave::Sine, .amp = 0.18, .attack = 0.004, .tau = 0.35, .release = 0.05});
                click(o, r, b0 + e * beat / 2, 6000, e % 2 ? 0.04 : 0.07, 0.004);
            }
            tone(o, b0, 1.2, {.f0 = 90, .f1 = 60, .glide = 0.1, .amp = 0.5, .attack = 0.002, .tau = 0.3});
            // A pickup kick half a beat before the loop restarts; its tail wraps over the first
            // bar.
            if (bar == 3) tone(o, b0 + 3.5 * beat, 1.0, {.f0 = 100, .f1 = 65, .glide = 0.1, .amp = 0.4, .attack = 0.002, .tau = 0.3});
        }
    }
}

// The slow-motion loop: a low beating chord, a breathing whoosh and a heartbeat.
void drone(Rng& r, Out o) {
    const double T = o.seconds();
    // Both are rounded to whole cycles per loop, so their sum repeats as well. The two tones f and
    // f + beatHz swell against each other beatHz times per second.
    const double f = loopHz(r.range(50, 70), T), beatHz = loopHz(r.range(0.4, 1.2), T);
    Rng nr(r.next());
    addBed(o, [&](std::vector<float>& b, double period) {
        Biquad band;
        band.set(Kind::Band, r.range(300, 500), 1);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = i * kDt;
            const double chord = std::sin(kTwoPi * f * t) + 0.7 * std::sin(kTwoPi * (f + beatHz) * t) +
                                 0.5 * std::sin(kTwoPi * 1.5 * f * t);
            b[i] = static_cast<float>(0.35 * chord + 0.5 * (0.5 + 0.5 * lfo(t, 1, period)) * band(nr.noise()));
        }
    });
    // Near one heartbeat per second, adjusted to divide the loop; the second, softer thump follows
    // each first one after 0.18 s.
    const double per = loopPeriod(r.range(0.9, 1.1), T);
    for (double t = r.uni() * per; t < T; t += per) {
        tone(o, t, 0.3, {.f0 = 60, .f1 = 45, .glide = 0.05, .amp = 0.8, .attack = 0.003, .tau = 0.06});
        tone(o, t + 0.18, 0.3, {.f0 = 55, .f1 = 42, .glide = 0.05, .amp = 0.6, .attack = 0.003, .tau = 0.06});
    }
}

// ---------------------------------------------------------------------------
// Explosions, voices, mechanics, horns

void explosion(Rng& r, Out o) {
    const double d = o.seconds();
    const double tau = r.range(0.5, 0.8), from = r.range(2500, 3500), to = r.range(150, 250);
    // The main blast closes from a bright roar to a dull one with the same time constant as its
    // decay. The thump, the opening snap and a slow rumble lie around it.
    noiseHit(o, r, 0, d, 1.0, 0.002, tau, {Kind::Low, from, to});
    tone(o, 0, d, {.f0 = r.range(45, 60), .f1 = r.range(22, 30), .glide = 0.3, .amp = 0.9, .attack = 0.003, .tau = r.range(0.3, 0.5)});
    noiseHit(o, r, 0, 0.1, 0.7, 0.0005, 0.01, {Kind::High, 1500});
    noiseHit(o, r, 0.05, d - 0.05, 0.3, 0.05, 1.0, {Kind::Low, 120});
    const int bits = 20 + r.pick(21);
    for (int i = 0; i < bits; ++i) {
        // Debris thins out with time: a piece at 1 s has 0.37 of its drawn level.
        const double t = r.range(0.1, 1.6), a = r.range(0.03, 0.15) * std::exp(-t), f = r.range(800, 3000);
        noiseHit(o, r, t, 0.03, a, 0.0003, 0.005, {Kind::Band, f, 0, 1.5});
    }
}

// A glottal buzz through moving formants: syllables of a voice or a scream.
void formantVoice(Rng& r, Out o, double f0, double rise, double noiseMix, int syllables, double jitter) {
    // syllables must be at least 1, as it sets the number of vowels drawn and the last valid index
    // below.
    const double d = o.seconds();
    std::vector<int> vowels;
    for (int s = 0; s < syllables; ++s) vowels.push_back(r.pick(static_cast<int>(kVowels.size())));
    const double vibHz = r.range(4.5, 6.5);
    Biquad a, b, c;
    OnePole jit(20);
    double ph = 0;
    const long n = at(d);
    // No decay here: the voice is held at full level after the attack and fades only in the last
    // 0.12 s.
    Env e(d, 0.04, 0, 0.12);
    for (long i = 0; i < n; ++i) {
        const double t = i * kDt, u = t / d;
        const double pos = u * syllables;
        // Guards the vowel index against rounding up to `syllables` at the very end.
        const int idx = std::min(syllables - 1, static_cast<int>(pos));
        const double frac = pos - idx;
        if ((i & 31) == 0) {
            const Vowel& v = kVowels[static_cast<size_t>(vowels[static_cast<size_t>(idx)])];
            a.set(Kind::Band, v.f1, 5);
            b.set(Kind::Band, v.f2, 7);
            c.set(Kind::Band, v.f3, 9);
        }
        // pitch: a rise (or fall) to the middle and back down, with vibrato and jitter
        const double contour = 1 + rise * std::sin(kPi * u) - 0.15 * u;
        // The contour with rise 0.3 is 1.225 at the middle and 0.85 at the end. The jitter is
        // noise smoothed at 20 Hz, so the pitch wavers instead of turning into hiss.
        const double f = f0 * contour * (1 + 0.02 * std::sin(kTwoPi * vibHz * t)) * (1 + jitter * jit(r.noise()));
        ph += f * kDt;
        ph -= std::floor(ph);
        const double src = (1 - noiseMix) * wave(Wave::Saw, ph) + noiseMix * r.noise();
        // With several syllables the level dips to zero between them, which also hides the jump to
        // the next vowel. A single syllable is left unbroken.
        const double syl = syllables > 1 ? std::pow(std::sin(kPi * frac), 0.6) : 1.0;
        o.add(i, e.next() * syl * (a(src) + 0.6 * b(src) + 0.3 * c(src)));
    }
}

void breath(const Plan& p, Rng& r, Out o) {
    const double d = o.seconds();
    // Drawn even when a word decides the direction, so later draws are the same either way. If
    // words for both directions occur, the second test wins and it is an exhale.
    bool in = r.chance(0.5);
    if (any(p.words, {"in", "inhale"})) in = true;
    if (any(p.words, {"out", "exhale"})) in = false;
    const double lo = r.range(800, 1100), hi = r.range(1500, 2000);
    Biquad band, air;
    air.set(Kind::High, 3000, 0.7);
    for (long i = 0; i < at(d); ++i) {
        const double t = i * kDt, u = t / d;
        if ((i & 15) == 0) band.set(Kind::Band, in ? lo + (hi - lo) * u : hi - (hi - lo) * u, 1.5);
        // Breathing in swells until 60 % of the time and then drops; breathing out peaks at 20 %
        // and trails off. Both start and end at zero, and the band moves up for in and down for
        // out.
        const double e = in ? (u < 0.6 ? u / 0.6 : (1 - u) / 0.4) : (u < 0.2 ? u / 0.2 : std::pow((1 - u) / 0.8, 1.5));
        const double w = r.noise();
        o.add(i, e * (band(w) + 0.15 * air(w)));
    }
}

void animal(const Plan& p, Rng& r, Out o) {
    const double d = o.seconds();
    const int quacks = 1 + r.pick(2);
    const double f0 = r.range(220, 330);
    for (int q = 0; q < quacks; ++q) {
        // The first call starts at 0 whatever is drawn, since q is 0, but the draw still takes its
        // number from the stream.
        const double t0 = q * r.range(0.15, 0.22), dur = r.range(0.1, 0.18), formant = r.range(900, 1300);
        call(o, r, t0, dur, {.f0 = f0, .amp = 1, .formant = formant, .q = 3, .gain2 = 1});
    }
    // Wing beats, 9 to 12 per second: certain if a word suggests taking off, otherwise in half of
    // the cases.
    if (any(p.words, {"start", "flap*", "wing*", "fly*"}) || r.chance(0.5)) {
        const double rate = r.range(9, 12);
        for (double t = 0.05; t < d - 0.05; t += 1 / rate)
            noiseHit(o, r, t, 0.06, 0.3, 0.005, 0.02, {Kind::Low, 600});
    }
}

void reload(Rng& r, Out o) {
    // The stages in order: catch released, magazine sliding, magazine seated, action worked. t2
    // builds on t1 so that the slide comes after the first click.
    const double t1 = r.range(0.03, 0.08), t2 = t1 + r.range(0.05, 0.1), t3 = r.range(0.3, 0.45), t4 = r.range(0.5, 0.6);
    click(o, r, t1, r.range(2000, 3000), 0.5);
    noiseHit(o, r, t2, 0.08, 0.25, 0.02, 0, {Kind::Band, 2500, 0, 1});
    noiseHit(o, r, t3, 0.06, 0.9, 0.0005, 0.01, {Kind::Low, 1800});
    tone(o, t3, 0.1, {.f0 = 180, .f1 = 120, .glide = 0.02, .amp = 0.4, .attack = 0.001, .tau = 0.02});
    click(o, r, t3, 3000, 0.6);
    const double f = r.range(1800, 2600);
    click(o, r, t4, f, 0.7);
    click(o, r, t4 + r.range(0.06, 0.1), f * 1.2, 0.8);
}

void bolt(const Plan& p, Rng& r, Out o) {
    if (any(p.words, {"scope*", "zoom*"})) {  // a lens turning: a soft whoosh and two detents
        const bool out = any(p.words, {"out"});
        const double a = r.range(500, 700), b = r.range(1800, 2400);
        // tau 0 holds the whoosh level, so the sweep takes its pace from the duration. Zooming in
        // moves the band up from a to b, zooming out moves it down from b to a.
        noiseHit(o, r, 0, o.seconds(), 0.5, 0.03, 0, {Kind::Band, out ? b : a, out ? a : b, 1.2});
        const double t1 = r.range(0.02, 0.05), f1 = r.range(2500, 3500);
        const double t2 = o.seconds() - r.range(0.06, 0.1), f2 = r.range(2000, 3000);
        click(o, r, t1, f1, 0.3, 0.004);
        click(o, r, t2, f2, 0.4, 0.004);
        return;
    }
    const double f = r.range(2200, 3200), t2 = r.range(0.1, 0.15), t3 = r.range(0.2, 0.28);
    click(o, r, r.range(0.02, 0.05), f, 0.6);
    noiseHit(o, r, 0.05, r.range(0.08, 0.12), 0.3, 0.04, 0, {Kind::Band, 1800, 0, 1});
    // Each click is lower and louder than the one before, and a soft slide leads from one to the
    // next.
    click(o, r, t2, f * 0.8, 0.8);
    noiseHit(o, r, t2 + 0.03, 0.08, 0.25, 0.03, 0, {Kind::Band, 1500, 0, 1});
    click(o, r, t3, f * 0.7, 0.9, 0.008);
}

void horn(Rng& r, Out o) {
    const double d = o.seconds(), f = r.range(330, 420);
    auto honk = [&](double t0, double dur) {
        for (double m : {1.0, 1.26})
            tone(o, t0, dur, {.f0 = f * m, .f1 = f * m * 0.98, .glide = dur, .w = Wave::Square, .amp = 0.5, .attack = 0.01, .release = 0.03});
    };
    if (r.chance(0.5)) {
        honk(0, d);
    } else {
        // Two blasts: 40 % of the sound, a gap of 15 %, then the remaining 45 %.
        honk(0, d * 0.4);
        honk(d * 0.55, d * 0.45);
    }
}

void generic(Rng& r, Out o) {
    // g bends the pitch down or up by as much as 40 %, and both tones use it so that they stay an
    // octave apart.
    const double d = o.seconds(), f = r.range(300, 900), g = r.range(0.6, 1.4);
    tone(o, 0, d, {.f0 = f, .f1 = f * g, .glide = d / 3, .amp = 1, .attack = 0.002, .tau = r.range(0.06, 0.12)});
    tone(o, 0, d, {.f0 = 2 * f, .f1 = 2 * f * g, .glide = d / 3, .w = Wave::Tri, .amp = 0.3, .attack = 0.002, .tau = 0.05});
    noiseHit(o, r, 0, 0.02, 0.2, 0.0005, 0.004, {Kind::Band, 2000, 0, 1});
}

}  // namespace

// ---------------------------------------------------------------------------

const char* familyName(Family f) { return info(f).name; }

bool isLoop(Family f) { return info(f).loop; }

std::vector<std::string> words(const std::string& name) {
    std::vector<std::string> out;
    std::string cur;
    char prev = 0;
    for (char ch : name) {
        // The ctype functions require a value in the range of unsigned char; passing a negative
        // char would be undefined.
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            // A moved-from string has an unspecified value, hence the clear before it is used
            // again. Separators in a row add no empty words.
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
            prev = 0;
            continue;
        }
        const auto p = static_cast<unsigned char>(prev);
        // A word breaks where a capital follows a small letter or digit, or a letter follows a
        // digit. "AK47Shot_03" gives "ak47", "shot" and "03", with "ak47" whole because a digit
        // after a letter does not split. Capitals in a row do not split either: "uiClick" is two
        // words, "UIClick" one.
        const bool split = !cur.empty() && ((std::isupper(c) && (std::islower(p) || std::isdigit(p))) ||
                                            (std::isalpha(c) && std::isdigit(p)));
        if (split) {
            out.push_back(std::move(cur));
            cur.clear();
        }
        cur += static_cast<char>(std::tolower(c));
        prev = ch;
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

Family familyOf(const std::string& name) { return classify(words(name)); }

// Hashes the raw name, not its words: "Hit" and "hit" share a family but differ in seed, and so in
// length and sound. Changing the constants would change each sound.
uint64_t seedOf(const std::string& name) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Plans without rendering, so asking for a length is cheap compared with make().
size_t frameCount(const std::string& name) { return plan(name).frames; }

double lengthMs(const std::string& name) { return frameCount(name) * 1000.0 / kRate; }

Placeholder make(const std::string& name) {
    const Plan p = plan(name);
    Placeholder ph;
    ph.family = p.family;
    ph.loop = isLoop(p.family);
    // Sized once before Out refers to it, and zeroed because the renderers only add to it.
    ph.samples.assign(p.frames, 0.0f);
    // A second stream from the same seed, apart from the one plan() used for the length.
    Rng r(p.seed ^ 0xBB67AE8584CAA73Bull);
    Out o{ph.samples, ph.loop};
    switch (p.family) {
        case Family::RifleShot:
        case Family::PistolShot:
        case Family::AssaultShot: gunshot(p, r, o, p.family); break;
        case Family::SuppressedShot: suppressed(r, o); break;
        case Family::BodyImpact: bodyImpact(r, o); break;
        case Family::GlassImpact: glassImpact(r, o); break;
        case Family::MetalImpact: metalImpact(r, o); break;
        case Family::GroundImpact: groundImpact(r, o); break;
        case Family::UiClick:
        case Family::UiForward:
        case Family::UiBack:
        case Family::UiPrevious:
        case Family::UiBuy:
        case Family::UiMessage:
        case Family::UiSuccess:
        case Family::UiFail: ui(r, o, p.family); break;
        case Family::AmbStreet: street(r, o); break;
        case Family::AmbPark: park(p, r, o); break;
        case Family::AmbWind: windy(r, o); break;
        case Family::AmbRain: rain(p, r, o); break;
        case Family::AmbCrowd: crowd(r, o); break;
        case Family::AmbIndoor: indoor(p, r, o); break;
        case Family::AmbTrain: train(p, r, o); break;
        case Family::AmbWar: war(r, o); break;
        case Family::MenuMusic: music(p, r, o, true); break;
        case Family::TrackMusic: music(p, r, o, false); break;
        case Family::Drone: drone(r, o); break;
        case Family::Explosion: explosion(r, o); break;
        case Family::Voice:
        case Family::Scream: {
            // A scream is higher, rises more and is rougher and noisier than speech, with one or
            // two syllables against two or three.
            const bool scream = p.family == Family::Scream;
            const double f0 = scream ? r.range(320, 520) : r.range(100, 180);
            const double rise = scream ? r.range(0.25, 0.4) : r.range(-0.1, 0.25);
            const int syllables = scream ? 1 + r.pick(2) : 2 + r.pick(2);
            formantVoice(r, o, f0, rise, scream ? 0.3 : 0.08, syllables, scream ? 0.06 : 0.01);
            break;
        }
        case Family::Breath: breath(p, r, o); break;
        case Family::Animal: animal(p, r, o); break;
        case Family::Reload: reload(r, o); break;
        case Family::Bolt: bolt(p, r, o); break;
        case Family::Horn: horn(r, o); break;
        case Family::Generic: generic(r, o); break;
    }
    // Level: scale to the family's peak. One-shots get a short fade at both
    // ends so they start and stop without a click; loops stay untouched.
    float peak = 0;
    for (float s : ph.samples) peak = std::max(peak, std::abs(s));
    // A silent or empty buffer is skipped to avoid a division by zero. Renderers may therefore mix
    // at any level: a rifle shot that reached 2.5 is multiplied by 0.38 to peak at 0.95.
    if (peak > 0) {
        const float k = static_cast<float>(info(p.family).peak) / peak;
        for (auto& s : ph.samples) s *= k;
    }
    if (!ph.loop) {
        // About 1 ms in and 10 ms out, but no more than half the sound each, so the two fades
        // cannot overlap. Loops are left out because a fade would make a gap at each repeat.
        const size_t in = std::min<size_t>(ph.samples.size() / 2, kRate / 1000), out = std::min<size_t>(ph.samples.size() / 2, kRate / 100);
        for (size_t i = 0; i < in; ++i) ph.samples[i] *= static_cast<float>(i) / in;
        for (size_t i = 0; i < out; ++i) ph.samples[ph.samples.size() - 1 - i] *= static_cast<float>(i) / out;
    }
    return ph;
}

std::vector<uint8_t> wavBytes(const Placeholder& p) {
    // Two bytes per sample. The format stores sizes in 32 bits, which limits how long a sound can
    // be.
    const uint32_t dataBytes = static_cast<uint32_t>(p.samples.size() * 2);
    std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
    // The write position, shared by both helpers below; here it hides the function at().
    size_t at = 0;
    // Writes the lowest byte first, as WAV demands, whatever the byte order of the machine: 16 in
    // four bytes becomes 16, 0, 0, 0.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at++] = static_cast<uint8_t>(v >> (8 * i));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // The size of everything after this field: the 44 header bytes less the first 8, plus the
    // samples.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    // The length of the format block that follows, up to the bits per sample.
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(p.rate), 4);
    put(static_cast<uint32_t>(p.rate * 2), 4);  // bytes per second
    put(2, 2);                                   // bytes per frame
    put(16, 2);                                  // bits per sample
    tag("data");
    put(dataBytes, 4);
    for (float s : p.samples) {
        // Clamping first keeps the value within 16 bits. 1.0 becomes 32767 and -1.0 becomes
        // -32767, so the scale is the same on both sides of zero.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // Going through int16_t and uint16_t keeps the two's complement bits: -1 is written as two
        // bytes of 255.
        put(static_cast<uint16_t>(static_cast<int16_t>(v)), 2);
    }
    return out;
}

}  // namespace rt::synth
