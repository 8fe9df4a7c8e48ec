// Picture centring: the arrow keys move the picture by shifting the CRTC sync positions.
#ifndef Z7X_CENTER_H
#define Z7X_CENTER_H

int FCRTC(int Index, int Value, int Flag);
int FModifyRegister(int Register, int Index, int Value);
int FRetrieveRegister(int Register, int Index);
int GetOriginalCRTCValue(int wRegister, int wIndex);
int CorrectPosition();
void TowardUp();
void TowardDown();
void TowardLeft(int iLeftLimit, int iRightLimit);
void TowardRight(int iLeftLimit, int iRightLimit);

#endif
