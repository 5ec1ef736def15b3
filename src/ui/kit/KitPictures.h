#pragma once

// Enters the pictures and cursors the kit draws itself: the hand of the move
// tool ("IDB_POSUN", and as an icon "IDI_POSUN"), the check mark ("CHECKED10"), the warning sign shown
// beside palette fields ("WARNING") and the resize cursors.
void RegisterKitPictures();
