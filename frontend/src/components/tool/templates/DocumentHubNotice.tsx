// The pointer from a template screen to the Document Hub, where firm Word
// templates are uploaded and mapped; the shell's own link serves every tool.
export { FirmTemplateHubLink as DocumentHubNotice } from '../FirmTemplateHubLink'
