// DOS text files through file handles, with the text translation a DOS C library does: on
// reading a carriage return before a line feed is dropped and a Ctrl-Z (1Ah) ends the text; on
// writing a line feed becomes carriage return and line feed. Names are DOS paths
// ("c:\autoexec.bat", "z10.log").
#ifndef Z7X_RUNTIME_TEXTFILE_H
#define Z7X_RUNTIME_TEXTFILE_H

struct DOSFILE;

// "r" opens an existing file for reading, "w" creates or empties one for writing (a "t" may
// follow either). Null when the file cannot be opened or too many are open.
DOSFILE* DosOpen(const char* name, const char* mode);
// Reads one line of at most size - 1 characters, keeping its line feed when it fits, like
// fgets. Returns buffer, or null at the end of the text or on an error.
char* DosGets(char* buffer, int size, DOSFILE* file);
// DosGets that also tells how many characters it read (zero bytes included): -1 at the end of
// the text or on an error.
int DosReadLine(char* buffer, int size, DOSFILE* file);
int DosPuts(const char* text, DOSFILE* file);  // 0 on success, non-zero on an error
// Writes `length` characters (zero bytes included) as text: 0 on success, non-zero on an error.
int DosWrite(const char* data, int length, DOSFILE* file);
// Whether a read or a write of the file failed, like ferror: a read that fails ends the text as
// the end of the file would, and only this tells the two apart.
int DosFailed(DOSFILE* file);
// 0 on success; non-zero on an error, or when a write to the file failed before. The file is
// closed either way.
int DosClose(DOSFILE* file);

// Closes nothing and forgets every open file: a new run starts with none.
void ResetTextFiles(void);

#endif
