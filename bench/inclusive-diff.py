# The functions whose inclusive instruction counts differ most between two callgrind dumps,
# in millions: what the second start spent beyond the first, function by function. A function
# inlined differently in the two builds shows under its caller.
# Usage: inclusive-diff.py BASE_DUMP OTHER_DUMP [ROWS]
import re, subprocess, sys

def inclusive(dump):
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", dump],
                          capture_output=True, text=True, check=True).stdout
    counts = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+) (?:\(\s*[\d.]+%\)\s+)?(\S.*)$", line)
        if not m or m.group(2).startswith("PROGRAM TOTALS"):
            continue
        # file:function [object]; the file differs between builds, the function does not.
        name = re.sub(r"\s*\[[^]]*\]$", "", m.group(2))
        name = name.split(":", 1)[1] if re.match(r"^(\?\?\?|[^:(]*\.\w+):", name) else name
        if re.fullmatch(r"0x[0-9a-f]+('\d+)?", name):
            continue  # an address without a symbol names nothing one could look for
        counts[name] = counts.get(name, 0) + int(m.group(1).replace(",", ""))
    return counts

base, other = inclusive(sys.argv[1]), inclusive(sys.argv[2])
rows = int(sys.argv[3]) if len(sys.argv) > 3 else 40
diff = sorted(((other.get(k, 0) - base.get(k, 0), k) for k in set(base) | set(other)), reverse=True)
print(f"{'extra':>8} {'base':>8} {'other':>8}  function (inclusive, millions of instructions)")
for d, name in diff[:rows]:
    print(f"{d / 1e6:8.2f} {base.get(name, 0) / 1e6:8.2f} {other.get(name, 0) / 1e6:8.2f}  {name[:150]}")
