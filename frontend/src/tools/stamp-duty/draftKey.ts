// Where the quick calculator keeps its input in this browser. It names the
// tool's registration too (the key is forgotten when the profile changes),
// so it lives apart from the screens' rules, which the registry must not load.
export const STANDALONE_DRAFT_KEY = 'sd-standalone-draft'
