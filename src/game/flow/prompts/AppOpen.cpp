/*
 * Forwards the address unchanged, leaving its checking to the opener.
 */
#include "game/flow/prompts/AppOpen.h"

#include "sdk/android/AddressOpener.h"

void AppOpen::OpenUrl(std::string url) { android::AddressOpener::Open(url); }
