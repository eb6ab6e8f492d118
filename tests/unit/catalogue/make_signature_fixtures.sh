#!/bin/sh
# Makes the signature tests' fixtures in the directory given: a catalogue, two DSA keys made by gpg
# (1024-bit p with 160-bit q, and 2048-bit p with the q gpg picks) exported in binary, and detached
# binary signatures of the catalogue. The secret keys live only in a temporary home, removed at the end.
set -eu
out=$1
rm -rf "$out"
mkdir -p "$out"
home=$(mktemp -d "${TMPDIR:-/tmp}/zelvan-sig-home.XXXXXX")
trap 'gpgconf --homedir "$home" --kill gpg-agent >/dev/null 2>&1 || true; rm -rf "$home"' EXIT

cat >"$home/params" <<'EOF'
%no-protection
Key-Type: DSA
Key-Length: 1024
Name-Real: Signature test 1024
Expire-Date: 0
%commit
Key-Type: DSA
Key-Length: 2048
Name-Real: Signature test 2048
Expire-Date: 0
%commit
EOF
gpgh() { gpg --batch --quiet --homedir "$home" --pinentry-mode loopback --passphrase '' "$@"; }
gpgh --gen-key "$home/params" 2>/dev/null

printf 'release: zelvan\narch: x86_64\nsetup-timestamp: 1700000000\n\n@ bash\nsdesc: "The shell"\nversion: 5.2-1\n' >"$out/setup.ini"
for bits in 1024 2048; do
  gpgh --export "Signature test $bits" >"$out/dsa$bits.pub"
done
cat "$out/dsa1024.pub" "$out/dsa2048.pub" >"$out/both.pub"
for pair in 1024:SHA1 1024:SHA256 2048:SHA256 2048:SHA512; do
  bits=${pair%%:*}
  digest=${pair#*:}
  gpgh --local-user "Signature test $bits" --digest-algo "$digest" --detach-sign \
    --output "$out/dsa$bits-$(echo "$digest" | tr A-Z a-z).sig" "$out/setup.ini" 2>/dev/null
done
touch "$out/complete"
