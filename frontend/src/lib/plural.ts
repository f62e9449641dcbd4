// A count with its noun as a reader says it: "1 firm template", "2 firm templates".
export const plural = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`
