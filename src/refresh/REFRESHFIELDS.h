// Inside the refresh module: the five resolutions by number and the field access that the
// named setters and getters share.
#ifndef Z7X_REFRESHFIELDS_H
#define Z7X_REFRESHFIELDS_H

// Resolution order everywhere in the module: menus, listing columns, command-line digits.
enum {
    REFRESH_640x480 = 0,
    REFRESH_800x600 = 1,
    REFRESH_1024x768 = 2,
    REFRESH_1280x1024 = 3,
    REFRESH_1600x1200 = 4,
    REFRESH_RESOLUTIONS = 5
};

// Writes rate code iCode (0 to 3) into the field of resolution iResolution (read-modify-write).
void SetRefreshField(int iResolution, int iCode);
// The code held in the field of resolution iResolution, 0 to 3.
int GetRefreshField(int iResolution);

#endif
