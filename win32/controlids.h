#pragma once
// The ids of the card's child controls and of its box's controls, by which tests and screen
// readers' tools find them. None is IDOK (1) or IDCANCEL (2): IsDialogMessage would press such a
// control on Enter or Esc.

namespace hgs::win32 {

enum ControlId : int {
    kRegcardId = 1001,
    kHostCaptionId = 1002,
    kHostnameId = 1003,
    kTotalCaptionId = 1004,
    kPlayerpointsId = 1005,
    kCurrentCaptionId = 1006,
    kCurrentId = 1007,
    kRollPigsId = 1008,
    kHogsnortId = 1009,
    kFirstpigId = 1010,
    kSecondpigId = 1011,
    kGetanydataId = 1012,
    kAboutId = 1013,
    // The message's text in the card's box, whose one button is IDOK.
    kBoxTextId = 2001,
};

} // namespace hgs::win32
