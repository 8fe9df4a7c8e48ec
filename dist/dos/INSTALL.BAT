@ECHO OFF
REM Copies Z7X.EXE and the timing profile Z77XX.INI to C:\.
REM A C:\Z77XX.INI that is there already is kept: it may hold timings made
REM for the user's own monitor. INSTALL NEW replaces it, keeping the old one
REM as C:\Z77XX.OLD. Only DOS 3.3 commands are used (no CHOICE, no FC).
IF NOT EXIST Z7X.EXE GOTO NOFILES
IF NOT EXIST Z77XX.INI GOTO NOFILES
REM Whether the current directory is C:\ itself: a file made there shows here.
ECHO Z7X >C:\Z7XINST.$$$
IF NOT EXIST C:\Z7XINST.$$$ GOTO NODRIVE
IF EXIST Z7XINST.$$$ GOTO SAMEDIR
DEL C:\Z7XINST.$$$
COPY Z7X.EXE C:\Z7X.EXE >NUL
IF NOT EXIST C:\Z7X.EXE GOTO FAILED
ECHO Copied Z7X.EXE to C:\Z7X.EXE.
IF "%1"=="NEW" GOTO NEW
IF "%1"=="new" GOTO NEW
IF EXIST C:\Z77XX.INI GOTO KEPT
COPY Z77XX.INI C:\Z77XX.INI >NUL
IF NOT EXIST C:\Z77XX.INI GOTO FAILED
ECHO Copied the timing profile Z77XX.INI to C:\Z77XX.INI.
GOTO DONE
:KEPT
ECHO Kept C:\Z77XX.INI, which was there already: it may hold timings made
ECHO for your monitor. To replace it with the profile of this disk, keeping
ECHO yours as C:\Z77XX.OLD, run INSTALL NEW.
GOTO DONE
:NEW
IF NOT EXIST C:\Z77XX.INI GOTO NEWCOPY
IF EXIST C:\Z77XX.OLD GOTO OLDTHERE
COPY C:\Z77XX.INI C:\Z77XX.OLD >NUL
IF NOT EXIST C:\Z77XX.OLD GOTO FAILED
ECHO Kept the old C:\Z77XX.INI as C:\Z77XX.OLD.
:NEWCOPY
COPY Z77XX.INI C:\Z77XX.INI >NUL
IF NOT EXIST C:\Z77XX.INI GOTO FAILED
ECHO Copied the timing profile Z77XX.INI to C:\Z77XX.INI.
GOTO DONE
:OLDTHERE
ECHO C:\Z77XX.INI was not replaced: C:\Z77XX.OLD is there from an earlier
ECHO time. Rename or delete C:\Z77XX.OLD, then run INSTALL NEW again.
GOTO DONE
:DONE
ECHO Z7x is installed: type C: then CD \ then Z7X to run it.
GOTO END
:NOFILES
ECHO Z7X.EXE and Z77XX.INI are not in the current directory. Make the drive
ECHO and directory of this disk current (A: for example), then run INSTALL.
GOTO END
:NODRIVE
ECHO Drive C: cannot be written: nothing was copied.
GOTO END
:SAMEDIR
DEL C:\Z7XINST.$$$
ECHO This directory is C:\ itself: Z7X.EXE and Z77XX.INI are there already.
GOTO END
:FAILED
ECHO Copying to C:\ failed (is the drive full?): Z7x is not installed.
:END
