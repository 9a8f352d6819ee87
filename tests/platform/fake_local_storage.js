// A page's local storage for the web platform's tests under node: items in a
// Map, and a switch that makes the storage refuse to write (as a full one does).
globalThis.localStorage = {
  items: new Map(),
  refuse: false,
  setItem(key, value) {
    if (this.refuse) throw new Error("QuotaExceededError");
    this.items.set(key, String(value));
  },
  getItem(key) {
    return this.items.has(key) ? this.items.get(key) : null;
  },
};
