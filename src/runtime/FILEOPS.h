// File management through DOS: attributes, delete, rename and a byte-for-byte copy. Each
// returns 0 on success or the DOS error code (file not found 2, access denied 5, ...).
#ifndef Z7X_RUNTIME_FILEOPS_H
#define Z7X_RUNTIME_FILEOPS_H

enum { DOSATTR_READ_ONLY = 0x01, DOSATTR_DIRECTORY = 0x10 };

int DosGetAttributes(const char* name, unsigned* attributes);
int DosSetAttributes(const char* name, unsigned attributes);

// Whether a file of that name exists: 1 it does, 0 it certainly does not (no such file or
// path, or the name is a folder), -1 the drive could not tell.
int DosFileExists(const char* name);

int DosDelete(const char* name);
// The new name is a plain name in the folder of the old one, or a path there; it must not
// exist yet.
int DosRename(const char* from, const char* to);

// Copies the bytes of one file into a new or emptied other (the two must be different files).
// When a step fails after the target was emptied, the target is deleted again (a partial copy
// is worse than none) and the first error is returned.
int DosCopyFile(const char* from, const char* to);

// Writes the bytes of one file over an existing other in place, so that the target keeps what
// the drive keeps for a file it empties (its permissions, its directory entry). On failure the
// target is left as it is; *pbTouched tells whether it was emptied (and may now be short).
int DosReplaceContents(const char* from, const char* to, int* pbTouched);

// Reads two files side by side, as DOS holds them (no text translation: a Ctrl-Z and what
// follows it count); *pbSame tells whether their bytes are the same.
int DosSameBytes(const char* a, const char* b, int* pbSame);

#endif
