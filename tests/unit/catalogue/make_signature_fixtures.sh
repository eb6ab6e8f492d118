#!/bin/sh
# Makes the signature tests' fixtures in the directory given: a catalogue, keys made by gpg (DSA
# with a 1024-bit p and 160-bit q and with a 2048-bit p and the q gpg picks, RSA of 2048, 3072 and
# 4096 bits, two Ed25519 keys, and an ECDSA key and a 1024-bit RSA key that the program refuses)
# exported in binary, and detached binary signatures of the catalogue. The secret keys live only in
# a temporary home, removed at the end.
set -eu
out=$1
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d "${TMPDIR:-/tmp}/zelvan-sig-home.XXXXXX")
trap 'gpgconf --homedir "$home" --kill gpg-agent >/dev/null 2>&1 || true; rm -rf "$home"' EXIT

key() { # NAME, then the key's type lines
  name=$1
  shift
  printf '%s\n' "$@" "Name-Real: Signature test $name" "Expire-Date: 0" "%commit"
}
{
  echo "%no-protection"
  key dsa1024 "Key-Type: DSA" "Key-Length: 1024"
  key dsa2048 "Key-Type: DSA" "Key-Length: 2048"
  key rsa1024 "Key-Type: RSA" "Key-Length: 1024"
  key rsa2048 "Key-Type: RSA" "Key-Length: 2048"
  key rsa3072 "Key-Type: RSA" "Key-Length: 3072"
  key rsa4096 "Key-Type: RSA" "Key-Length: 4096"
  key ed25519 "Key-Type: EDDSA" "Key-Curve: ed25519"
  key ed25519b "Key-Type: EDDSA" "Key-Curve: ed25519"
  key ecdsa "Key-Type: ECDSA" "Key-Curve: nistp256"
} >"$home/params"
gpgh() { gpg --batch --quiet --homedir "$home" --pinentry-mode loopback --passphrase '' "$@"; }
gpgh --gen-key "$home/params" 2>/dev/null

printf 'release: zelvan\narch: x86_64\nsetup-timestamp: 1700000000\n\n@ bash\nsdesc: "The shell"\nversion: 5.2-1\n' >"$out/setup.ini"
for name in dsa1024 dsa2048 rsa1024 rsa2048 rsa3072 rsa4096 ed25519 ed25519b ecdsa; do
  gpgh --export "Signature test $name" >"$out/$name.pub"
done
cat "$out/dsa1024.pub" "$out/dsa2048.pub" >"$out/both.pub"
for pair in dsa1024:SHA1 dsa1024:SHA256 dsa2048:SHA256 dsa2048:SHA512 rsa2048:SHA256 rsa2048:SHA512 \
  rsa3072:SHA256 rsa3072:SHA512 rsa4096:SHA256 rsa4096:SHA512 rsa2048:SHA1 ed25519:SHA256 ed25519:SHA512 \
  ecdsa:SHA256; do
  name=${pair%%:*}
  digest=${pair#*:}
  gpgh --local-user "Signature test $name" --digest-algo "$digest" --detach-sign \
    --output "$out/$name-$(echo "$digest" | tr A-Z a-z).sig" "$out/setup.ini" 2>/dev/null
done
touch "$out/complete"
