// Reads the command tail and the program path out of the PSP and the environment block.
#include "platform/dos/COMMANDLINE.h"

#include "platform/PLATFORM.h"

const char DOS_DEFAULT_PROGRAM_PATH[] = "C:\\Z7X.EXE";

enum {
    PSP_ENVIRONMENT = 0x2C,  // segment of the environment block
    PSP_TAIL_LENGTH = 0x80,  // length of the command tail
    PSP_TAIL = 0x81,         // the tail itself, ended by a carriage return
    ENVIRONMENT_LIMIT = 0x8000,
};

// The environment is "NAME=value" strings, each ended by a zero byte, and one more zero byte;
// then a word (the count of strings that follow, 1) and the program's path. Returns 1 when a
// whole path was found within the block's 32 KB.
static int ReadProgramPath(uint16_t environment, char* path) {
    if (environment == 0) return 0;
    uint16_t at = 0;
    while (at < ENVIRONMENT_LIMIT && MemReadB(environment, at) != 0) {
        while (at < ENVIRONMENT_LIMIT && MemReadB(environment, at) != 0) at++;
        at++;  // past the string's zero byte
    }
    if (at >= ENVIRONMENT_LIMIT - 3 || MemReadW(environment, (uint16_t)(at + 1)) == 0) return 0;
    at = (uint16_t)(at + 3);
    for (int i = 0; i < DOS_PATH_SIZE && at + i < ENVIRONMENT_LIMIT; i++) {
        path[i] = (char)MemReadB(environment, (uint16_t)(at + i));
        if (path[i] == 0) return i > 0;
    }
    return 0;
}

static int IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void ReadCommandLine(uint16_t psp, DOSCOMMANDLINE* line) {
    if (!ReadProgramPath(MemReadW(psp, PSP_ENVIRONMENT), line->Path)) {
        for (int i = 0; (line->Path[i] = DOS_DEFAULT_PROGRAM_PATH[i]) != 0; i++) {
        }
    }
    line->argc = 0;
    line->argv[line->argc++] = (unsigned char*)line->Path;

    char tail[DOS_TAIL_SIZE];
    int length = MemReadB(psp, PSP_TAIL_LENGTH);
    if (length > DOS_TAIL_SIZE - 1) length = DOS_TAIL_SIZE - 1;
    int n = 0;
    for (; n < length; n++) {
        tail[n] = (char)MemReadB(psp, (uint16_t)(PSP_TAIL + n));
        if (tail[n] == '\r') break;
    }

    // Each word is copied with its terminating zero; a tail of n characters never needs more
    // than n + (number of words) bytes, which Words holds.
    char* out = line->Words;
    int i = 0;
    while (line->argc <= DOS_MAX_WORDS) {
        while (i < n && IsBlank(tail[i])) i++;
        if (i >= n) break;
        line->argv[line->argc++] = (unsigned char*)out;
        int quoted = 0;
        for (; i < n && (quoted || !IsBlank(tail[i])); i++) {
            if (tail[i] == '"')
                quoted = !quoted;
            else
                *out++ = tail[i];
        }
        *out++ = 0;
    }
    line->argv[line->argc] = 0;
}
