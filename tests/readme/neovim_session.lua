-- Runs in Neovim once the configuration under test has opened a .код file,
-- the cursor placed on a call: writes to "отчёт" in the current folder what
-- a user meets, then quits whatever happened. With вокра_lsp on PATH, once
-- its client has attached: the buffer's diagnostics, the hover at the
-- cursor, the omnifunc, the floating window that K opens and where gd
-- leads. Then, with another .код file opened, how many clients each of the
-- two buffers has, and every message Neovim gave.
local report = {}

local function clients(buffer)
  if vim.lsp.get_clients then
    return #vim.lsp.get_clients({ bufnr = buffer })
  end
  return #vim.tbl_keys(vim.lsp.buf_get_clients(buffer))
end

local function floating_window()
  for _, window in ipairs(vim.api.nvim_list_wins()) do
    if vim.api.nvim_win_get_config(window).relative ~= "" then
      return window
    end
  end
end

local function with_server(buffer)
  vim.wait(10000, function()
    return #vim.diagnostic.get(buffer) > 0
  end, 20)
  for _, diagnostic in ipairs(vim.diagnostic.get(buffer)) do
    table.insert(report, string.format("diagnostic %d:%d %s", diagnostic.lnum, diagnostic.col,
      diagnostic.message))
  end
  local answers = vim.lsp.buf_request_sync(buffer, "textDocument/hover",
    vim.lsp.util.make_position_params(), 10000)
  for _, answer in pairs(answers or {}) do
    local contents = answer.result and answer.result.contents
    table.insert(report, "hover " .. (contents and contents.value or "none"))
  end
  table.insert(report, "omnifunc " .. vim.bo[buffer].omnifunc)

  vim.cmd("normal K")
  vim.wait(10000, floating_window, 20)
  local window = floating_window()
  if window then
    local lines = vim.api.nvim_buf_get_lines(vim.api.nvim_win_get_buf(window), 0, -1, false)
    table.insert(report, "K " .. table.concat(lines, "\n"))
    vim.api.nvim_win_close(window, true)
  end

  local line = vim.api.nvim_win_get_cursor(0)[1]
  vim.cmd("normal gd")
  vim.wait(10000, function()
    return vim.api.nvim_win_get_cursor(0)[1] ~= line
  end, 20)
  table.insert(report, "gd " .. table.concat(vim.api.nvim_win_get_cursor(0), ":"))
end

local ok, failure = pcall(function()
  local first = vim.api.nvim_get_current_buf()
  if vim.fn.executable("вокра_lsp") == 1 then
    vim.wait(10000, function()
      return clients(first) > 0
    end, 20)
    with_server(first)
  end
  vim.cmd("edit второй.код")
  local second = vim.api.nvim_get_current_buf()
  table.insert(report, string.format("clients %d %d", clients(first), clients(second)))
  for message in vim.fn.execute("messages"):gmatch("[^\n]+") do
    table.insert(report, "message " .. message)
  end
end)
if not ok then
  table.insert(report, "failure " .. tostring(failure))
end
local file = io.open("отчёт", "w")
file:write(table.concat(report, "\n"), "\n")
file:close()
vim.cmd("qall!")
