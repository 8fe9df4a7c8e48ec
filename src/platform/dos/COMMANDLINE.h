// The program's command line as DOS hands it over: the command tail in the PSP, split into
// words, and the program's own path, which DOS 3 and later put after the environment strings.
#ifndef Z7X_DOS_COMMANDLINE_H
#define Z7X_DOS_COMMANDLINE_H

#include <stdint.h>

// The tail holds at most 127 characters, so at most 64 words.
enum { DOS_TAIL_SIZE = 128, DOS_MAX_WORDS = 64, DOS_PATH_SIZE = 128 };

struct DOSCOMMANDLINE {
    int argc;
    unsigned char* argv[DOS_MAX_WORDS + 2];  // argv[0], the words, a null pointer
    char Words[DOS_TAIL_SIZE + DOS_MAX_WORDS];
    char Path[DOS_PATH_SIZE];
};

// The path used when the environment does not name the program (DOS 2, no environment).
extern const char DOS_DEFAULT_PROGRAM_PATH[];

// Fills *line from the PSP at segment psp: argv[0] from the environment block named at PSP:2Ch,
// then the words of the tail at PSP:80h. Words are separated by blanks and tabs; a stretch in
// double quotes belongs to one word and loses its quotes.
void ReadCommandLine(uint16_t psp, DOSCOMMANDLINE* line);

#endif
