// sign-update: the publisher's tool for update archives.
//
//   sign-update keygen SECRET-KEY-FILE     writes a new secret key (mode 0600, never over an
//                                          existing file) and prints the public key in hex, the
//                                          value of the build setting TERAVO_UPDATE_PUBKEY
//   sign-update sign SECRET-KEY-FILE FILE  writes FILE.sig, the detached signature of FILE
//   sign-update verify PUBLIC-KEY-HEX FILE checks FILE.sig; exit status 0 when it holds
//
// The signature is Ed25519 over the whole file, streamed (libsodium's crypto_sign_init /
// _update / _final_create), which is what the program checks. Keep the secret key file out of
// the repository; nothing here prints it.
#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Returns 2, so a caller can tell a malformed command line from status 1, which main uses for
// failed operations and bad signatures.
int usage()
{
    std::fprintf(stderr, "usage: sign-update keygen SECRET-KEY-FILE\n"
                         "       sign-update sign SECRET-KEY-FILE FILE\n"
                         "       sign-update verify PUBLIC-KEY-HEX FILE\n");
    return 2;
}

// Feeds the file to a state the caller has already initialised, and leaves the final create or
// verify step to the caller. Piece boundaries do not affect the signature. An empty file adds
// nothing and still returns true; after false the state may hold part of the file and must not be
// finalised.
bool stream(const char *path, crypto_sign_state *state)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    std::vector<unsigned char> piece(1 << 20);
    size_t n;
    while ((n = std::fread(piece.data(), 1, piece.size(), f)) > 0)
        crypto_sign_update(state, piece.data(), n);
    // fread returns 0 both at end of file and on an error; without this check a partly read file
    // would be signed as if it were complete.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Succeeds only if the hex decodes to exactly sizeof sk bytes. sk may be partly filled on failure.
bool readSecret(const char *path, unsigned char (&sk)[crypto_sign_SECRETKEYBYTES])
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return false;
    // Room for 128 digits, one newline and a terminating zero: 130 bytes, of which at most 129 are
    // read.
    char hex[2 * crypto_sign_SECRETKEYBYTES + 2] = {};
    const size_t n = std::fread(hex, 1, sizeof hex - 1, f);
    std::fclose(f);
    size_t len = 0;
    // Only newlines are skipped, so a space or carriage return makes decoding fail. The length
    // check catches a file that is too short.
    const bool ok = sodium_hex2bin(sk, sizeof sk, hex, n, "\n", &len, nullptr) == 0 && len == sizeof sk;
    sodium_memzero(hex, sizeof hex);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // A return of 1 means already initialised, so only negative values are failures.
    if (sodium_init() < 0)
        return 1;
    if (argc == 3 && std::strcmp(argv[1], "keygen") == 0) {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        // O_EXCL makes the existence check and the creation one step, and the mode applies from
        // the moment the file exists.
        const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            std::fprintf(stderr, "sign-update: cannot create %s: %s\n", argv[2], std::strerror(errno));
            return 1;
        }
        char hex[2 * crypto_sign_SECRETKEYBYTES + 1];
        sodium_bin2hex(hex, sizeof hex, sk, sizeof sk);
        std::string line = std::string(hex) + "\n";
        const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
        ::close(fd);
        sodium_memzero(hex, sizeof hex);
        sodium_memzero(line.data(), line.size());
        sodium_memzero(sk, sizeof sk);
        // Tested after the wipes so that both outcomes pass through them; the public key is
        // printed only once the secret is fully written.
        if (!written)
            return 1;
        char pkhex[2 * crypto_sign_PUBLICKEYBYTES + 1];
        sodium_bin2hex(pkhex, sizeof pkhex, pk, sizeof pk);
        std::printf("%s\n", pkhex);
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "sign") == 0) {
        unsigned char sk[crypto_sign_SECRETKEYBYTES];
        if (!readSecret(argv[2], sk)) {
            std::fprintf(stderr, "sign-update: cannot read the secret key\n");
            return 1;
        }
        crypto_sign_state state;
        crypto_sign_init(&state);
        if (!stream(argv[3], &state)) {
            sodium_memzero(sk, sizeof sk);
            std::fprintf(stderr, "sign-update: cannot read %s\n", argv[3]);
            return 1;
        }
        unsigned char sig[crypto_sign_BYTES];
        crypto_sign_final_create(&state, sig, nullptr, sk);
        sodium_memzero(sk, sizeof sk);
        const std::string out = std::string(argv[3]) + ".sig";
        FILE *f = std::fopen(out.c_str(), "wb");
        // Buffered bytes may reach the disk only at fclose, so its result counts as part of the
        // write.
        if (!f || std::fwrite(sig, 1, sizeof sig, f) != sizeof sig || std::fclose(f) != 0) {
            std::fprintf(stderr, "sign-update: cannot write %s\n", out.c_str());
            return 1;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "verify") == 0) {
        unsigned char pk[crypto_sign_PUBLICKEYBYTES];
        size_t len = 0;
        // No characters are skipped here: 62 digits decode to 31 bytes and fail the length test.
        if (sodium_hex2bin(pk, sizeof pk, argv[2], std::strlen(argv[2]), nullptr, &len, nullptr) != 0 || len != sizeof pk)
            return usage();
        const std::string sigPath = std::string(argv[3]) + ".sig";
        // The spare byte exposes an overlong file: 65 or more bytes give n = 65, not 64. A missing
        // file gives 0.
        unsigned char sig[crypto_sign_BYTES + 1];
        FILE *f = std::fopen(sigPath.c_str(), "rb");
        const size_t n = f ? std::fread(sig, 1, sizeof sig, f) : 0;
        if (f)
            std::fclose(f);
        crypto_sign_state state;
        crypto_sign_init(&state);
        // The size test comes first, so sig is used only when completely filled. An unreadable
        // FILE is also reported as a bad signature.
        if (n != crypto_sign_BYTES || !stream(argv[3], &state) || crypto_sign_final_verify(&state, sig, pk) != 0) {
            std::printf("bad signature\n");
            return 1;
        }
        std::printf("good signature\n");
        return 0;
    }
    return usage();
}
