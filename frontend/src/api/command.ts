// How the page declares the back-end commands it calls. Each command is
// declared once, with its name and its argument keys in the order the back
// end registers them:
//
//   const commands = { getDraft: command('intake_get_draft', ['draftId']) }
//   export function getDraft(draftId: string): Promise<IntakeDetail> {
//     return commands.getDraft({ draftId })
//   }
//
// The call takes an object with exactly those keys (the compiler refuses a
// missing or an extra one) and sends just those keys. Every declaration is
// kept in a list, so a test can hold each one against the command manifest
// the back end writes at build time: a wrong name or a wrong key fails there,
// not in front of a user.
//
// Declarations live only in `src/api/<area>.ts` (the shell's commands) and in
// `src/tools/<tool>/api.ts` (a tool's own), which is where that test finds them.
import { bridgeCore, type InvokeOptions } from './bridge'

export interface CommandSpec {
  /** The back end's command name, or a plugin call ("plugin:opener|open_url"). */
  readonly name: string
  /** The argument keys, in the back end's parameter order. */
  readonly keys: readonly string[]
}

export type CommandArgs<K extends string> = { readonly [P in K]: unknown }

export interface Command<K extends string> {
  /** Sends the command; the answer's type is the wrapper's to state. */
  <T = unknown>(args: CommandArgs<K>, options?: InvokeOptions): Promise<T>
  readonly spec: CommandSpec
}

const declared: CommandSpec[] = []

/** Every command declared so far (the modules that declare them must be loaded). */
export function declaredCommands(): readonly CommandSpec[] {
  return declared
}

export function command<const K extends string = never>(name: string, keys: readonly K[] = []): Command<K> {
  const spec: CommandSpec = Object.freeze({ name, keys: Object.freeze([...keys]) })
  declared.push(spec)
  const call = <T,>(args: CommandArgs<K>, options?: InvokeOptions): Promise<T> => {
    // Only the declared keys leave the page, whatever else the object carries.
    const sent: Record<string, unknown> = {}
    for (const key of spec.keys) sent[key] = (args as Record<string, unknown>)[key]
    return options ? bridgeCore.invoke<T>(name, sent, options) : bridgeCore.invoke<T>(name, sent)
  }
  return Object.assign(call, { spec }) as Command<K>
}

/** The arguments object of a command that takes none. */
export const noArgs: CommandArgs<never> = Object.freeze({})
