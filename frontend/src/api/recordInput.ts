// A record as a command reads it, beside the generated types
// (src/api/generated/records.ts), which are records as the back end writes them.
// The reader is more lenient than the writer: a member that may be null may
// also be left out (it reads as none), and so may one the writer itself may
// leave out (`?`) and one the back end gives a default; the last kind the
// wrapper names, as the generated type cannot tell it:
//
//   export type UpdateMatterInput = CommandInput<records.UpdateMatterInput>
//   export type DraftInput = CommandInput<records.DraftInput, 'notes' | 'tags'>
type Nullable<T> = { [K in keyof T]-?: null extends T[K] ? K : never }[keyof T]
type LeftOut<T> = { [K in keyof T]-?: {} extends Pick<T, K> ? K : never }[keyof T]

export type CommandInput<T, Defaulted extends keyof T = never> = {
  [K in Exclude<keyof T, Nullable<T> | LeftOut<T> | Defaulted>]: T[K]
} & {
  [K in Nullable<T> | LeftOut<T> | Defaulted]?: T[K]
}

// The same all the way down: the records a record holds, and those in its
// lists and maps, as the reader takes them. A screen that keeps a whole
// document as its working copy, with members the user has not given left
// out, holds this; the record a command answers is one of them.
export type DeepCommandInput<T> = T extends readonly (infer E)[]
  ? DeepCommandInput<E>[]
  : T extends object
    ? string extends keyof T
      ? { [K in keyof T]: DeepCommandInput<T[K]> } // a map: its keys are data, none left out
      : CommandInput<{ [K in keyof T]: DeepCommandInput<T[K]> }>
    : T

// A record's members under the wrapper's own camelCase names, for a wrapper
// that takes its caller's arguments so and sends the record itself
// (`form_id` is `formId`).
type Camel<S extends string> = S extends `${infer Head}_${infer Tail}` ? `${Head}${Capitalize<Camel<Tail>>}` : S
export type CamelCased<T> = { [K in keyof T as K extends string ? Camel<K> : K]: T[K] }
