// A record as a command reads it, beside the generated types
// (src/api/generated/records.ts), which are records as the back end writes them.
// The reader is more lenient than the writer: a member that may be null may
// also be left out (it reads as none), and so may one the back end gives a
// default; the second kind the wrapper names, as the generated type cannot
// tell it:
//
//   export type UpdateMatterInput = CommandInput<records.UpdateMatterInput>
//   export type DraftInput = CommandInput<records.DraftInput, 'notes' | 'tags'>
type Nullable<T> = { [K in keyof T]-?: null extends T[K] ? K : never }[keyof T]

export type CommandInput<T, Defaulted extends keyof T = never> = {
  [K in Exclude<keyof T, Nullable<T> | Defaulted>]: T[K]
} & {
  [K in Nullable<T> | Defaulted]?: T[K]
}
