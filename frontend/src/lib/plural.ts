// A count with its noun as a reader says it: "1 firm template", "2 firm
// templates", "1,250 records" (thousands grouped as an Irish reader writes them).
export const countIE = (n: number) => n.toLocaleString('en-IE', { useGrouping: true, maximumFractionDigits: 0 })

export const plural = (n: number, one: string, many = `${one}s`) => `${countIE(n)} ${n === 1 ? one : many}`
