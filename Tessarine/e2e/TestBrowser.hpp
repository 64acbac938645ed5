// A headless Chromium with a small test extension of our own, for the end-to-end test of the
// browser link: the extension connects to the native host "com.zelvora.bridge", says hello,
// answers pings with pongs and acknowledges a session request with the size of its address. The
// browser runs in a process group of its own, killed as a whole when the object ends, whatever
// way the test leaves. Test thread only.
#pragma once

#include <string>
#include <sys/types.h>

namespace zelvora::e2e {

inline constexpr const char* chromiumPath = "/usr/bin/chromium";
// Where Debian installs the browser binary that the wrapper script above runs; the parent of the
// native host.
inline constexpr const char* chromiumBinary = "/usr/lib/chromium/chromium";

// The extension's public key fixes its id: the first 32 hex digits of the key's SHA-256, written
// with the letters a to p.
inline constexpr const char* testExtensionKey =
    "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA92KGrh9IyUaM2asHnXGpkYFs4Kyee4HEHwGdaoy/1t7AIPKoQnr1CkjHDNgnSeioHbqXcHlDeLnOfLMThuxeUmdoY3E+/VN6lRwwFhiY0J03OWFmllWvE1Au0y6mP9y0EWprhNS1grNRwRBy/4wpQbvWNB75FXQCm7YzDDYDy9Pu5ijrd+mBvQFgmlGQaAieoQ2jtbcRAKgsHhvm/UBvTi2GFnp1G9NkNZNGxtk3QcjCqj/Hs7nONftHeVdTVTKMzKOtp6l7NdVqkwNbzSlc/ujLuggQ6Mhx+izLetTWDbZ7KLmS0tvZ8XLhzGx/FKM+y82xr++OKNuc+rcKrp1AJQIDAQAB";
inline constexpr const char* testExtensionID = "knicdbghealgkjbbgnielfbhepgmmand";

// Writes manifest.json and background.js of the test extension into `folder`.
void writeTestExtension(const std::string& folder);

class TestBrowser {
public:
  // Starts Chromium headless with a fresh profile in `userDataFolder` and the extension in
  // `extensionFolder`; `dataHome` becomes XDG_DATA_HOME of the browser and so of the host it
  // starts, which places the bridge socket there.
  TestBrowser(const std::string& userDataFolder, const std::string& extensionFolder,
              const std::string& dataHome);
  ~TestBrowser();
  TestBrowser(const TestBrowser&) = delete;
  TestBrowser& operator=(const TestBrowser&) = delete;

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // Asks the browser to quit as a user closing it would (SIGTERM to the browser process only).
  void close();

private:
  pid_t pid_ = -1;
};

// Whether a process is gone (or only a zombie left for its parent to reap).
bool processEnded(pid_t pid);

}  // namespace zelvora::e2e
