# cmake -DSOURCE=FILE -DTARGET=FILE -P DosText.cmake: copies a text file with DOS line ends
# (CR LF), whatever ends its lines had. The texts of the DOS release are kept with LF in git.
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TARGET}" "${text}")
