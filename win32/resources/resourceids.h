#pragma once

// The ids of the program's resources, for the resource script and for the program's code.

// The pig-face icon, first of the program's icons, so the Explorer shows it for the file as well.
#define HGS_CARD_ICON 1
