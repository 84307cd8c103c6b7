/*
 * Holds the fixed table of story missions and works out locks, completion and medals from it and
 * the global flags. Two numbers identify a row: lockNum is its place in the story and indexes the
 * table and the lock array, while listNum indexes the medal lists and mission texts. A set flag
 * means locked; clearing a row's nextLock both marks that row done and opens the one after it. The
 * table is built on first use and then only read, so the pointers that lookups return stay valid.
 */
#include "frontend/mission_registry.hpp"

#include "runtime/core.hpp"
#include "state/global_state.hpp"

namespace {

// One row of the table; the scene list defaults to "bg_" + key.
MissionRow row(int pos, int data, const char* name, const char* nextLock, int type, int chapter, int credit,
               std::vector<std::string> scenes = {}, const char* middlePanel = "", const char* key = nullptr,
               const char* control = nullptr) {
    MissionRow r;
    r.lockNum = pos;
    r.listNum = data;
    r.name = name;
    // Three names with separate uses: name forms the lock flag, key the detail page and default
    // scene, control the tap target. Row 14 has all three different: cabin, flash_patrol and
    // patrol. Key must be settled before the control and scenes that default to it.
    r.key = key ? key : name;
    r.control = control ? control : r.key;
    r.nextLock = nextLock;
    r.scenes = scenes.empty() ? std::vector<std::string>{"bg_" + r.key} : std::move(scenes);
    r.middlePanel = middlePanel;
    r.gameType = type;
    r.chapter = chapter;
    r.credit = credit;
    return r;
}

std::vector<MissionRow> buildRows() {
    // Rows must stand in lockNum order, because atPosition indexes the table directly. Each
    // nextLock must be the following row's own flag, since open() reads it from the row before:
    // cafe names lock_court, which is what court's lockFlag() returns.
    std::vector<MissionRow> t = {
        row(0, 0, "cafe", "lock_court", 1, 1, 120),
        row(1, 1, "court", "lock_laundry", 1, 1, 140),
        row(2, 2, "laundry", "lock_briefcase", 1, 1, 200),
        row(3, 3, "briefcase", "lock_baydoor", 1, 1, 270),
        row(4, 4, "baydoor", "lock_flash_fence", 2, 1, 410, {"bg_baydoor_a", "bg_baydoor", "bg_baydoor2"},
            "bg_baydoor2_panel", "baydoor_a"),
        row(5, 29, "flash_fence", "lock_tracks", 4, 1, 440, {"bg_flash_fence", "bg_flash_fence2"},
            "bg_flash_fence2_panel"),
        row(6, 5, "tracks", "lock_hospital", 1, 1, 310),
        row(7, 6, "hospital", "lock_safehouse", 1, 2, 260),
        row(8, 7, "safehouse", "lock_barn", 1, 2, 350),
        row(9, 8, "barn", "lock_apartment", 1, 2, 450),
        row(10, 11, "apartment", "lock_flash_range", 1, 2, 450),
        row(11, 30, "flash_range", "lock_flash_factory", 1, 3, 340),
        row(12, 31, "flash_factory", "lock_captain", 1, 3, 340),
        row(13, 10, "captain", "lock_cabin", 1, 3, 450),
        row(14, 9, "cabin", "lock_flash_school", 1, 3, 380, {"bg_flash_patrol", "bg_tanks"}, "bg_cabin2_panel",
            "flash_patrol", "patrol"),
        row(15, 32, "flash_school", "lock_flash_railway", 1, 3, 140),
        row(16, 33, "flash_railway", "lock_flash_warehouse", 1, 3, 440),
        row(17, 34, "flash_warehouse", "lock_garage", 1, 3, 340, {"bg_flash_warehouse", "bg_flash_warehouse2"},
            "bg_flash_warehouse2_panel"),
        row(18, 12, "garage", "lock_trailer", 1, 4, 490),
        row(19, 13, "trailer", "lock_suicide", 3, 4, 470),
        row(20, 14, "suicide", "lock_fountain", 1, 4, 510),
        row(21, 15, "fountain", "lock_bridge", 1, 4, 710),
        row(22, 16, "bridge", "lock_runway", 3, 4, 850),
        row(23, 17, "runway", "lock_bank", 1, 4, 550),
        row(24, 18, "bank", "lock_creek", 1, 4, 910),
        row(25, 19, "creek", "lock_bouncer", 1, 5, 700),
        row(26, 20, "bouncer", "lock_subway", 0, 5, 720),
        row(27, 21, "subway", "lock_cellphone", 2, 5, 750),
        row(28, 22, "cellphone", "lock_field", 1, 5, 740),
        row(29, 23, "field", "lock_parkade", 1, 5, 730),
        row(30, 24, "parkade", "lock_skybar", 2, 5, 720),
        row(31, 25, "skybar", "lock_highway", 2, 5, 780),
        row(32, 26, "highway", "lock_driveway", 1, 5, 720),
        row(33, 27, "driveway", "lock_marshland", 1, 5, 830),
        row(34, 28, "marshland", "lock_credits", 1, 5, 950),
    };
    // Matched by key, not name. For these rows chapterMedals does not ask for the head medal.
    for (MissionRow& r : t)
        r.headEveryWin = r.key == "suicide" || r.key == "highway" || r.key == "flash_fence" || r.key == "flash_range";
    return t;
}

template <class Pred>
const MissionRow* findRow(Pred pred) {
    // Returns the first match, or null when no row fits, as happens for taps on nodes that are not
    // mission controls.
    for (const MissionRow& r : MissionRegistry::rows())
        if (pred(r)) return &r;
    return nullptr;
}

void clear(const char* lock) { globalVar::flag(lock) = false; }
bool clearNow(const char* lock) { return !globalVar::flag(lock); }

}  // namespace

// Built from name, so the row with key baydoor_a still uses lock_baydoor. The first row is open
// from the start and has no flag.
std::string MissionRow::lockFlag() const { return lockNum == 0 ? std::string() : "lock_" + name; }

// The two numbers can lie far apart, as for flash_fence with position 5 and data row 29, so they
// must not be swapped.
int MissionRow::bonusArray() const { return brawl() ? lockNum : listNum; }

const std::vector<MissionRow>& MissionRegistry::rows() {
    static const std::vector<MissionRow> table = buildRows();
    return table;
}

const MissionRow& MissionRegistry::atPosition(int lockNum) {
    // Stops a bad position before it reaches the unchecked index below.
    if (lockNum < 0 || lockNum >= kRows) throw rt::Error("no mission at story position " + std::to_string(lockNum));
    return rows()[static_cast<size_t>(lockNum)];
}

const MissionRow* MissionRegistry::byDataRow(int listNum) {
    return findRow([&](const MissionRow& r) { return r.listNum == listNum; });
}

const MissionRow* MissionRegistry::byKey(const std::string& key) {
    return findRow([&](const MissionRow& r) { return r.key == key; });
}

const MissionRow* MissionRegistry::byControl(const std::string& control) {
    return findRow([&](const MissionRow& r) { return r.control == control; });
}

const MissionRow* MissionRegistry::byDeployControl(const std::string& control) {
    return findRow([&](const MissionRow& r) { return r.deployControl() == control; });
}

std::vector<bool> MissionRegistry::lockArray() {
    std::vector<bool> locks;
    locks.reserve(kRows);
    // Entry i is the lock that finishing row i opens, not row i's own lock. The result is a copy,
    // so later flag changes do not show in it.
    for (const MissionRow& r : rows()) locks.push_back(globalVar::flag(r.nextLock));
    return locks;
}

bool MissionRegistry::open(const std::vector<bool>& locks, int lockNum) {
    if (lockNum == 0) return true;
    // A row is open when the one before it is done: position 5 reads entry 4, lock_flash_fence.
    // Negative positions and those beyond the array count as closed.
    return lockNum > 0 && static_cast<size_t>(lockNum) <= locks.size() && !locks[static_cast<size_t>(lockNum) - 1];
}

bool MissionRegistry::done(const std::vector<bool>& locks, int lockNum) {
    // Reads the row's own entry, so done at one position agrees with open at the next. Positions
    // out of range count as not done.
    return lockNum >= 0 && static_cast<size_t>(lockNum) < locks.size() && !locks[static_cast<size_t>(lockNum)];
}

void MissionRegistry::applyCascades() {
    // An open later row forces an earlier one open, so flash_fence cannot stay shut behind an open
    // tracks. None of the flags cleared in this method is tested in it, so the order of the checks
    // does not matter and a repeated call changes nothing more.
    if (clearNow("lock_tracks")) clear("lock_flash_fence");
    if (clearNow("lock_captain")) clear("lock_flash_range");
    if (clearNow("lock_cabin")) {
        clear("lock_flash_range");
        if (globalVar::loadedWithoutStore2) clear("lock_flash_school");
    }
    if (clearNow("lock_garage")) clear("lock_flash_range");
}

const char* MissionRegistry::headList(int gameType) {
    switch (gameType) {
        case 2: return "bonusHead_2";
        case 3: return "bonusHead_3";
        // Type 1 uses the plain list, and so does a number without a case, such as the 0 of
        // bouncer.
        case 4: return "bonusHead_4";
        default: return "bonusHead";
    }
}

const char* MissionRegistry::accList(int gameType) {
    switch (gameType) {
        case 2: return "bonusAcc_2";
        case 3: return "bonusAcc_3";
        case 4: return "bonusAcc_4";
        default: return "bonusAcc";
    }
}

bool MissionRegistry::holds(const std::string& list, int row) { return holds(globalVar::list(list), row); }

bool MissionRegistry::holds(const std::vector<int>& l, int row) {
    // Only the value 1 counts as a medal; a row outside the list reads as not held, so short lists
    // are fine.
    return row >= 0 && static_cast<size_t>(row) < l.size() && l[static_cast<size_t>(row)] == 1;
}

MissionRegistry::MedalCount MissionRegistry::chapterMedals(int chapter) {
    MedalCount c;
    auto count = [&c](const char* list, int row) {
        // Counts the medal as required whether or not it is held; the line below adds 1 or 0 to
        // the held ones.
        ++c.required;
        c.held += holds(list, row);
    };
    for (const MissionRow& r : rows()) {
        // Brawl rows ask for no medals. Chapter 1 has seven rows at two medals each, less the head
        // medal of flash_fence, which makes 13 required.
        if (r.chapter != chapter || r.brawl()) continue;
        count(accList(r.gameType), r.listNum);
        if (!r.headEveryWin) count(headList(r.gameType), r.listNum);
    }
    return c;
}

MissionRegistry::MedalCount MissionRegistry::allMedals() {
    MedalCount c;
    // Goes by data row and asks for both medals of all four types, whatever type the row's story
    // mission has: 35 x 4 x 2 = 280. The exceptions made in chapterMedals do not apply here.
    for (int row = 0; row < kRows; ++row)
        for (int type = 1; type <= 4; ++type) {
            c.held += holds(headList(type), row) + holds(accList(type), row);
            c.required += 2;
        }
    return c;
}
