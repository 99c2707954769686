// A downloaded release's Contents/Signature: any bytes. What reads carries a key and a signature
// that were written in the text, and reads the same once written out again.
#include "FuzzInput.hpp"
#include "model/Base64.hpp"
#include "update/BundleSignature.hpp"

using namespace penwright;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = parseBundleSignature(fuzz::textOf(data, size));
    if (file) {
        const std::string text =
            "key=" + base64::encode({file->key.begin(), file->key.end()}) +
            "\nsignature=" + base64::encode({file->signature.begin(), file->signature.end()}) +
            "\n";
        const auto again = parseBundleSignature(text);
        fuzz::check(again && again->key == file->key && again->signature == file->signature,
                    "a signature file reads the same once written out again");
    }
    return 0;
}
