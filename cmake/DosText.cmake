# cmake -DSOURCE=FILE -DTARGET=FILE -DVERSION=V -P DosText.cmake: copies a text file with DOS
# line ends (CR LF), whatever ends its lines had, and @VERSION@ replaced by the version. The
# texts of the DOS release are kept with LF in git.
cmake_minimum_required(VERSION 3.20)
file(READ "${SOURCE}" text)
string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TARGET}" "${text}")
