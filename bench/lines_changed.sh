#!/usr/bin/env bash
# lines_changed.sh - how many lines of a real file a one-byte patch changes: tolvanhex against
# srec_cat and python's intelhex, in one run, on one file from each toolchain of this machine
# (each made here, as the unit tests make them): an ARM Cortex-M image (arm-none-eabi-gcc and
# objcopy: 04 and 05 records), an ATmega2560 image above 64 KiB (avr-gcc: 02 records), an AVR
# program started at 0x7000 (a 03 record), an 8051 program (sdcc: LF, out of order), and
# srec_cat's and objcopy's output of 70,000 random bytes.
#
#   bench/lines_changed.sh [-b BUILD_DIR]
#
# The patch writes the byte at the middle data address (of the file's own data, by the plain
# decoder, intelhex) with its value XOR 0xFF. Each column counts the input's lines that the
# output does not keep as they were (changed or left out, as diff matches lines), "lines" the
# input's lines; each tool's output is checked to hold the patched byte.
set -euo pipefail
build=build
while getopts "b:" o; do
  case $o in b) build=$OPTARG ;; *) sed -n '2,14p' "$0" >&2; exit 2 ;; esac
done
tool=$(cd "$build" && pwd)/tools/tolvanhex
[ -x "$tool" ] || { echo "$0: $tool is not built" >&2; exit 2; }
python=/usr/bin/python3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"

cat > arm.c <<'C'
const unsigned char table[70000] = {1, 2, 3};
void Reset(void) { volatile unsigned x = table[69999]; for (;;) x++; }
C
cat > avr.c <<'C'
#include <avr/pgmspace.h>
const unsigned char a[30000] PROGMEM = {1, 2, 3};
const unsigned char b[30000] PROGMEM = {4, 5, 6};
const unsigned char c[30000] PROGMEM = {7, 8, 9};
int main(void) {
    volatile unsigned char x = pgm_read_byte_far(pgm_get_far_address(a) + 1) +
                               pgm_read_byte_far(pgm_get_far_address(b) + 2) +
                               pgm_read_byte_far(pgm_get_far_address(c) + 29999);
    for (;;) x++;
}
C
cat > boot.c <<'C'
int main(void) { volatile unsigned char x = 0; for (;;) x++; }
C
cat > prog.c <<'C'
__code unsigned char tab[] = {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20};
unsigned char f(unsigned char i) { return tab[i]; }
void main(void) { volatile unsigned char x = 0; for (;;) x = f(x & 15); }
C
files=()
if command -v arm-none-eabi-gcc >/dev/null; then
  arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -Os -nostdlib -Wl,-Ttext=0x08000000 -Wl,-e,Reset -o arm.elf arm.c
  arm-none-eabi-objcopy -O ihex arm.elf arm.hex && files+=(arm.hex)
fi
if command -v avr-gcc >/dev/null; then
  avr-gcc -mmcu=atmega2560 -Os -o avr.elf avr.c && avr-objcopy -O ihex -R .eeprom avr.elf atmega2560.hex && files+=(atmega2560.hex)
  avr-gcc -mmcu=atmega328p -Os -nostartfiles -Wl,--section-start=.text=0x7000 -o boot.elf boot.c
  avr-objcopy -O ihex boot.elf avr-boot.hex && files+=(avr-boot.hex)
fi
if command -v sdcc >/dev/null; then sdcc -mmcs51 prog.c >/dev/null && files+=(prog.ihx); fi
head -c 70000 /dev/urandom > r.bin
if command -v srec_cat >/dev/null; then srec_cat r.bin -binary -offset 0x0800FF00 -o srec_cat.hex -intel && files+=(srec_cat.hex); fi
objcopy -I binary -O ihex r.bin objcopy.hex && files+=(objcopy.hex)

printf '| file | lines | tolvanhex | srec_cat | intelhex |\n|---|---:|---:|---:|---:|\n'
for f in "${files[@]}"; do
  read -r addr value < <($python - "$f" <<'PY'
import sys, intelhex
h = intelhex.IntelHex(sys.argv[1])
a = h.addresses()[len(h.addresses()) // 2]
print(a, h[a] ^ 0xFF)
PY
)
  hexv=$(printf '%02X' "$value")
  "$tool" patch "$f" out-t.hex "@$(printf '0x%X' "$addr")=$hexv"
  srec_cat -disable-sequence-warnings "$f" -intel -exclude "$addr" $((addr + 1)) -generate "$addr" $((addr + 1)) -constant "$value" -o out-s.hex -intel
  $python -c 'import sys, intelhex
h = intelhex.IntelHex(sys.argv[1]); h[int(sys.argv[2])] = int(sys.argv[3]); h.write_hex_file(sys.argv[4])' "$f" "$addr" "$value" out-i.hex
  for o in out-t.hex out-s.hex out-i.hex; do
    $python -c 'import sys, intelhex
assert intelhex.IntelHex(sys.argv[1])[int(sys.argv[2])] == int(sys.argv[3]), sys.argv[1]' "$o" "$addr" "$value"
  done
  # The input's lines that the output does not keep as they were (changed or left out).
  changed() { { diff --unchanged-line-format= --new-line-format= --old-line-format=$'x\n' "$f" "$1" || true; } | wc -l; }
  printf '| %s | %d | %d | %d | %d |\n' "$f" "$(wc -l < "$f")" "$(changed out-t.hex)" "$(changed out-s.hex)" "$(changed out-i.hex)"
done
