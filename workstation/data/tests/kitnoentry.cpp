// A library without the kit's entry.
extern "C" __attribute__((visibility("default"))) int somethingElse() { return 1; }
