// Placeholder: converts the ROM fonts once written.
int main() { return 0; }
