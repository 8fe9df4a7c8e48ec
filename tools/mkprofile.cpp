// Placeholder: writes the timing profile once the timing tables exist.
int main() { return 0; }
