#!/usr/bin/env bash
# Signs copies of the Windows program and its installer the way
# `./run package windows` does (tools/windows/sign), with a throw-away
# certificate authority and code-signing certificate, and checks the
# signatures against that authority.
#   signing_test.sh <sources> <work folder> <file>...
set -euo pipefail
sources=$(realpath "$1")
work=$(realpath -m "$2")
shift 2
# As the package build calls it.
sign=("$sources/tools/windows/sign" --name "ORLIX Manuals" --url "https://www.orlix.example/manual-launcher/")
files=()
for file in "$@"; do
  files+=("$(realpath -m "$file")")
done
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for file in "${files[@]}"; do
  if [ ! -f "$file" ]; then
    echo "$file is missing: build the windows-x86 preset and its installer (./run package windows)"
    exit 77
  fi
done

# A certificate authority and a code-signing certificate of its own.
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 \
  -subj "/CN=ORLIX Test Authority" -addext basicConstraints=critical,CA:true \
  -addext keyUsage=critical,keyCertSign >openssl.log 2>&1 || { cat openssl.log; fail "the authority"; }
openssl req -newkey rsa:2048 -nodes -keyout signer.key -out signer.csr \
  -subj "/CN=ORLIX Test Code Signing" >openssl.log 2>&1 || { cat openssl.log; fail "the request"; }
printf 'extendedKeyUsage=codeSigning\nkeyUsage=critical,digitalSignature\n' >signer.ext
openssl x509 -req -in signer.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
  -extfile signer.ext -out signer.crt >openssl.log 2>&1 || { cat openssl.log; fail "the certificate"; }
openssl pkcs12 -export -inkey signer.key -in signer.crt -certfile ca.crt -out signer.p12 \
  -passout pass:'a secret; not "plain"' >openssl.log 2>&1 || { cat openssl.log; fail "the PKCS#12 file"; }
# Another authority, which signed nothing here.
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.crt -days 2 \
  -subj "/CN=Another Authority" >openssl.log 2>&1 || fail "the other authority"

export SOURCE_DATE_EPOCH=1767225600
for file in "${files[@]}"; do
  name=$(basename "$file")
  echo "== $name"
  cp "$file" "unsigned-$name"

  # Unset, nothing is signed and nothing fails.
  cp "$file" "$name"
  env -u ORLIX_SIGN_PKCS12 "${sign[@]}" "$name" >sign.log 2>&1 || { cat sign.log; fail "unset: $name"; }
  cmp -s "$name" "unsigned-$name" || fail "unset, $name changed"

  # A wrong password fails and leaves the file as it was.
  if ORLIX_SIGN_PKCS12=signer.p12 ORLIX_SIGN_PASSWORD=wrong "${sign[@]}" "$name" >sign.log 2>&1; then
    fail "signed $name with a wrong password"
  fi
  cmp -s "$name" "unsigned-$name" || fail "a failed signing changed $name"

  ORLIX_SIGN_PKCS12=signer.p12 ORLIX_SIGN_PASSWORD='a secret; not "plain"' "${sign[@]}" "$name" \
    >sign.log 2>&1 || { cat sign.log; fail "signing $name"; }
  osslsigncode verify -CAfile ca.crt -in "$name" >verify.log 2>&1 ||
    { cat verify.log; fail "$name does not verify against its authority"; }
  grep -q '^Signature verification: ok' verify.log || { cat verify.log; fail "verify said no ok"; }
  grep -q 'ORLIX Test Code Signing' verify.log || { cat verify.log; fail "the signer is not named"; }
  grep -q 'Text description: ORLIX Manuals' verify.log || { cat verify.log; fail "no description"; }
  if osslsigncode verify -CAfile other.crt -in "$name" >verify.log 2>&1; then
    fail "$name verifies against an authority that did not sign it"
  fi

  # The sources' time is the signing time: signing again gives the same bytes.
  cp "unsigned-$name" "again-$name"
  ORLIX_SIGN_PKCS12=signer.p12 ORLIX_SIGN_PASSWORD='a secret; not "plain"' "${sign[@]}" "again-$name" \
    >sign.log 2>&1 || { cat sign.log; fail "signing $name again"; }
  cmp -s "$name" "again-$name" || fail "two signings of $name differ"
done
echo "signed and verified: ${files[*]}"
