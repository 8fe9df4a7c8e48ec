// A reader for text profiles of [sections] and item=value lines.
#ifndef Z7X_PROFILE_H
#define Z7X_PROFILE_H

int MYPRIVATEPROFILESTRING(const char* fpszSection, const char* fpszItem,
                           const char* fpszDefault, char* fpszBuffer, int iBufferSize,
                           const char* fpszIniFile);
int MYPRIVATEPROFILEINT(const char* fpszSection, const char* fpszItem, int iDefault,
                        const char* fpszIniFile);

#endif
