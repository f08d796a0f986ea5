// Prints each window KWin manages, one line each after the marker given in place of MARKER:
// caption|resource class|frame|client buffer|its kind, the actions allowed and whether it is
// left out of the task bar and the pager; then the marker and "end".
function rect(r) { return r.x + "," + r.y + " " + r.width + "x" + r.height; }
// windowList() since KWin 6, clientList() before it.
const windows = workspace.windowList ? workspace.windowList() : workspace.clientList();
for (let i = 0; i < windows.length; i++) {
    const w = windows[i];
    print("MARKER|" + w.caption + "|" + w.resourceClass + "|" + rect(w.frameGeometry) + "|" + rect(w.bufferGeometry)
          + "|dialog=" + w.dialog + " modal=" + w.modal + " transient=" + w.transient
          + " maximizable=" + w.maximizable + " minimizable=" + w.minimizable + " decorated=" + !w.noBorder + " skipTaskbar=" + w.skipTaskbar + " skipPager=" + w.skipPager);
}
print("MARKER|end");
