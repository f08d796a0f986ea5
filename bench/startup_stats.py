# The table every start-up benchmark prints: for each window, from its file of one line per
# start (numbers separated by spaces, one column each), the median of every column with its
# minimum–maximum and interquartile range; then the ratios of the medians for the pairs asked.
# Usage: startup_stats.py HEADING COLUMNS PAIRS NAME=FILE...
#   COLUMNS  the columns' names, comma-separated (a file's further columns are left out)
#   PAIRS    A/B,... the windows whose medians are compared
import math, os, sys


def quantile(values, p):
    """The p-quantile of sorted values, interpolated between the two nearest ranks."""
    rank = (len(values) - 1) * p
    low = int(rank)
    high = min(low + 1, len(values) - 1)
    return values[low] + (rank - low) * (values[high] - values[low])


def summary(values):
    """median, minimum, maximum, first and third quartiles; None where nothing was measured."""
    values = sorted(v for v in values if not math.isnan(v))
    if not values:
        return None
    return (quantile(values, 0.5), values[0], values[-1], quantile(values, 0.25), quantile(values, 0.75))


def read_columns(path, count):
    """The first count columns of the file, as lists of numbers."""
    columns = [[] for _ in range(count)]
    if not os.path.exists(path):
        sys.exit(f"{path}: no start was measured")
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if len(fields) < count:
                sys.exit(f"{path}: a line with {len(fields)} of {count} columns: {line.strip()}")
            for column, field in zip(columns, fields):
                column.append(float(field))
    if not columns[0]:
        sys.exit(f"{path}: no start was measured")
    return columns


def table(heading, names, windows, pairs):
    """The lines of the table. windows: [(name, columns)]; pairs: [(a, b)]."""
    lines = [f"{heading}: median (min–max, IQR)"]
    lines.append(f"{'window':<9} " + " ".join(f"{name:<32}" for name in names).rstrip())
    medians = {}
    for window, columns in windows:
        cells = []
        for name, values in zip(names, columns):
            measured = summary(values)
            if measured is None:
                medians[window, name] = math.nan
                cells.append("none seen")
                continue
            med, lo, hi, q1, q3 = measured
            medians[window, name] = med
            cells.append(f"{med:.1f} ({lo:.1f}–{hi:.1f}, {q1:.1f}–{q3:.1f})")
        lines.append(f"{window:<9} " + " ".join(f"{cell:<32}" for cell in cells).rstrip())
    lines.append(f"{'ratio of medians':<16} " + " ".join(f"{name:>12}" for name in names))
    for a, b in pairs:
        ratios = []
        for name in names:
            below = medians[b, name]
            above = medians[a, name]
            ratios.append(f"{above / below:.2f}" if below and not math.isnan(above + below) else "–")
        lines.append(f"{a + '/' + b:<16} " + " ".join(f"{ratio:>12}" for ratio in ratios))
    return lines


def main(argv):
    if len(argv) < 5:
        sys.exit("usage: startup_stats.py HEADING COLUMNS PAIRS NAME=FILE...")
    heading, names, pairs = argv[1], argv[2].split(","), [p.split("/", 1) for p in argv[3].split(",")]
    windows = []
    for argument in argv[4:]:
        window, _, path = argument.partition("=")
        windows.append((window, read_columns(path, len(names))))
    known = {window for window, _ in windows}
    for a, b in pairs:
        if a not in known or b not in known:
            sys.exit(f"a ratio of a window not measured: {a}/{b}")
    print("\n".join(table(heading, names, windows, pairs)))


if __name__ == "__main__":
    main(sys.argv)
