// libsndfile's Ogg/Vorbis reader leaks its Vorbis state when a damaged file fails to open (a
// fault of the system library, not ours). The mutation test meets such files on purpose, so
// the leak checker is told to let that one allocation site pass.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }
