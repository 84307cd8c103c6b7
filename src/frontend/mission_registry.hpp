// The mission registry: the one table of the 35 story missions the mission
// list offers, in story order. It ties together every index and name by
// which the rest of the game refers to a mission:
//   story position `lockNum`  the list order, the index of the lock array
//                             and of the hints (every scene's hintNum);
//   data row `listNum`        the index of the eight medal lists; the row's
//                             texts are missionName[row + 1], objective[row + 1];
//   name                      lock_<name>, bg_<name>_panel, <name>_deploy;
//   key (`listString`)        the detail page's label; "bg_" + key is the
//                             first scene; the list control is the key too,
//                             except the cabin row's ("patrol").
// The briefing panels and scenes carry the same values as their own
// constants; tests/app checks that they agree with this table.
#pragma once

#include <string>
#include <vector>

struct MissionRow {
    int lockNum = 0;                  // story position, 0..34
    int listNum = 0;                  // data row, 0..34
    std::string name;                 // "court", "baydoor", "cabin"
    std::string key;                  // "court", "baydoor_a", "flash_patrol"
    std::string control;              // the list control: the key, "patrol" for the cabin
    std::string nextLock;             // cleared by the last scene's first win
    std::vector<std::string> scenes;  // the scene classes in the order played
    std::string middlePanel;          // the panel before the last scene, or ""
    int gameType = 1;                 // 1 sniper, 2 pistol, 3 assault rifle, 4 .22; 0: the brawl's own screen
    int chapter = 1;                  // the heading the list shows the row under
    int credit = 0;                   // the last scene's money at the first win
    bool headEveryWin = false;        // its head medal comes with every win, in all four lists

    // lock_<name>; empty for the cafe row, which is always open.
    std::string lockFlag() const;
    std::string panelClass() const { return "bg_" + name + "_panel"; }
    std::string deployControl() const { return name + "_deploy"; }
    std::string firstScene() const { return "bg_" + key; }
    const std::string& lastScene() const { return scenes.back(); }
    // The medal row the last scene carries as bonusArray (the brawl: 26).
    int bonusArray() const;
    // The brawl (bouncer) runs on its own screen and offers no bonus replay.
    bool brawl() const { return gameType == 0; }
};

class MissionRegistry {
public:
    static constexpr int kRows = 35;
    // bonusArray of every phase before a row's last, and of the tutorial:
    // outside the medal lists, so no medal is shown, paid or stored.
    static constexpr int kEarlierPhase = 100, kTutorial = 50;

    static const std::vector<MissionRow>& rows();
    // The row at a story position (0..34); throws rt::Error outside.
    static const MissionRow& atPosition(int lockNum);
    // nullptr when there is none.
    static const MissionRow* byDataRow(int listNum);
    static const MissionRow* byKey(const std::string& key);
    static const MissionRow* byControl(const std::string& control);
    static const MissionRow* byDeployControl(const std::string& control);

    // The lock array: the 35 next-lock flags in story order, as they stand now.
    static std::vector<bool> lockArray();
    // Open: position 0, or the row before is done. Done: its next lock is clear.
    static bool open(const std::vector<bool>& locks, int lockNum);
    static bool done(const std::vector<bool>& locks, int lockNum);

    // The unlock cascades the mission list applies at each build, in order:
    //   lock_tracks clear   -> lock_flash_fence cleared
    //   lock_captain clear  -> lock_flash_range cleared
    //   lock_cabin clear    -> lock_flash_range cleared, and lock_flash_school
    //                          too when this run's save was loaded without
    //                          store 2 (the flashback flags' store)
    //   lock_garage clear   -> lock_flash_range cleared
    // Clearing lock_flash_school for every save would open the school row
    // before the cabin row is won, and the cabin's first win would then find
    // its next lock clear and pay nothing.
    static void applyCascades();

    // The medal lists of a game type (1..4); the sniper lists for any other.
    static const char* headList(int gameType);
    static const char* accList(int gameType);
    // Element `row` of a medal list is 1.
    static bool holds(const std::string& list, int row);
    static bool holds(const std::vector<int>& list, int row);

    // Medals held of those a trophy requires.
    struct MedalCount {
        int held = 0, required = 0;
        bool complete() const { return held == required; }
    };
    // A chapter trophy's medals (chapters 1..5): every row of the chapter
    // but the brawl, accuracy in the lists of its game type, and head unless
    // the head medal comes with every win.
    static MedalCount chapterMedals(int chapter);
    // All eight medals (head and accuracy, four game types) of every row.
    static MedalCount allMedals();
};
