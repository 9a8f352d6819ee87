// A page's local storage for the web platform's tests under node: items in a
// Map, a switch that makes the storage refuse to write (as a full one does),
// and one that blocks it (as a browser that blocks the page's site data does:
// merely naming localStorage throws).
const fakeStorage = {
  items: new Map(),
  refuse: false,
  blocked: false,
  setItem(key, value) {
    if (this.refuse) throw new Error("QuotaExceededError");
    this.items.set(key, String(value));
  },
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  },
};
Object.defineProperty(globalThis, "localStorage", {
  get() {
    if (fakeStorage.blocked) throw new DOMException("The page's site data is blocked", "SecurityError");
    return fakeStorage;
  },
});
