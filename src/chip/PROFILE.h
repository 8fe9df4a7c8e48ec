// A reader for text profiles of [sections] and item=value lines.
#ifndef Z7X_PROFILE_H
#define Z7X_PROFILE_H

int MYPRIVATEPROFILESTRING(const char* fpszSection, const char* fpszItem, const char* fpszDefault,
                           char* fpszBuffer, int iBufferSize, const char* fpszIniFile);
int MYPRIVATEPROFILEINT(const char* fpszSection, const char* fpszItem, int iDefault,
                        const char* fpszIniFile);

// The routines under the two readers, on the reader's shared buffers (not re-entrant).
struct DOSFILE;
// 1 when pszBuffer is a section header; its name (cut to 127 characters) goes to pszSection,
// which holds 128 bytes.
int FindSection(char* pszBuffer, char* pszSection, int iBufferSize);
// 1 when pszString is an item line whose key is pszItem; its value goes to pszValue as a
// fixed-size field of iBufferSize characters and a zero byte (iBufferSize + 1 bytes).
int FindItem(char* pszString, char* pszItem, char* pszValue, int iBufferSize);
// Searches the rest of the current section of st for pszItem, as FindItem stores it.
int GetItemValue(DOSFILE* st, char* pszItem, char* pszValue, int iBufferSize);
// Cuts a line at its first line feed.
void DeleteCR(char* pszString);

#endif
