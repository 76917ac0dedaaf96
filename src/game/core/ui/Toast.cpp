/*
 * Passes the text to Android's toast sink, with longDuration picking the length constant.
 */
#include "game/core/ui/Toast.h"

#include "sdk/android/ToastSink.h"

void Toast::Show(const std::string& message, bool longDuration) {
  android::ToastSink::Post(message, longDuration ? android::ToastSink::LENGTH_LONG : android::ToastSink::LENGTH_SHORT);
}
